// Names a file that exists, a format, an extension and a file that nobody made.
const char* kPresent = "present.png";
const char* kFormat = "list_hair%d.png";
const char* kExtension = ".png";
const char* kMissing = "fromcode.mp3";
// A comment naming "commented.png" and a character '"' do not count.
/* nor "blockcomment.png" */ const char* kEscaped = "say \"hi\"";
