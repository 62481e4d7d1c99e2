#include "game/host/desktop/DesktopHostActivity.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Language.h"
#include "engine/base/Log.h"
#include "engine/input/EventListener.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/host/LookFolder.h"

using namespace engine;

namespace {

// --- pictures drawn in code: the host has no art of the game's ---------------------------------

struct Rgba {
    // The colour fields must stay in the order r, g, b, because blend indexes them from the
    // address of r.
    uint8_t r, g, b, a;
};

// Lays a colour over a pixel whose colour is not premultiplied by its alpha. Coverage is clamped
// to 0..1, so callers can pass a raw distance. White at half coverage over opaque black gives a =
// 0.5 and outA = 1, hence 128 in each colour channel.
void blend(uint8_t* px, const Rgba& c, float coverage) {
    float a = c.a / 255.0f * std::clamp(coverage, 0.0f, 1.0f);
    float inv = 1 - a;
    float outA = a + px[3] / 255.0f * inv;
    // A result with no alpha has no colour to work out, and the division below would be by zero.
    if (outA <= 0) return;
    for (int i = 0; i < 3; ++i) {
        float src = (&c.r)[i] / 255.0f, dst = px[i] / 255.0f;
        px[i] = static_cast<uint8_t>(std::lround((src * a + dst * px[3] / 255.0f * inv) / outA * 255));
    }
    // The alpha is written last because the loop above still needs the old one.
    px[3] = static_cast<uint8_t>(std::lround(outA * 255));
}

// Signed distance of a point to a rounded rectangle centred in a w x h picture.
float roundedRectDistance(float x, float y, float w, float h, float radius) {
    // Symmetry folds the point into one quarter of the rectangle. The result is negative inside:
    // the centre of a 100 x 60 card with radius 10 has qx = -40 and qy = -20, which gives -20 - 10
    // = -30, half the height.
    float qx = std::fabs(x - w / 2) - (w / 2 - radius), qy = std::fabs(y - h / 2) - (h / 2 - radius);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    float dx = bx - ax, dy = by - ay;
    // t is the nearest place along the segment, held between its ends, which gives strokes round
    // caps. The two ends must differ, or the length divided by is zero.
    float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

RefPtr<Image> roundedCard(int w, int h, float radius, const Rgba& fill, const Rgba& rim) {
    auto img = Image::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distances are taken at pixel centres. A coverage of 0.5 - d is full half a pixel
            // inside the edge and zero half a pixel outside, which smooths the outline.
            float d = roundedRectDistance(x + 0.5f, y + 0.5f, static_cast<float>(w), static_cast<float>(h), radius);
            blend(img->pixel(x, y), rim, 0.5f - d);
            // The fill starts 4 pixels further in, so the rim stays visible: at d = -2 its
            // coverage is clamped to 0, at d = -6 to 1.
            blend(img->pixel(x, y), fill, 0.5f - (d + 4));
        }
    return img;
}

// Thick strokes of a white icon on a coloured disc; stroke ends are fractions of the size, y down.
RefPtr<Image> iconDisc(int size, const Rgba& disc, const std::vector<std::array<float, 4>>& strokes) {
    auto img = Image::create(size, size);
    // The 2 pixels left around the disc give its smoothed edge room inside the picture.
    float c = size / 2.0f, r = size / 2.0f - 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float d = std::sqrt((px - c) * (px - c) + (py - c) * (py - c)) - r;
            blend(img->pixel(x, y), disc, 0.5f - d);
            for (const auto& s : strokes) {
                // The distance is measured in fractions and scaled back to pixels. Each stroke
                // reaches 6% of the size to either side, so at size 160 it is 19.2 pixels thick.
                float sd = segmentDistance(px / size, py / size, s[0], s[1], s[2], s[3]) * size - size * 0.06f;
                blend(img->pixel(x, y), {255, 255, 255, 255}, 0.5f - sd);
            }
        }
    return img;
}

// `key` names the picture in the texture cache (with its size, which follows the window's), so
// the host's pictures share atlas pages with the game's and a card shown again reuses its own.
RefPtr<Sprite> spriteOf(const std::string& key, const RefPtr<Image>& img) {
    // Pictures of equal size that differ in anything else need different keys. The two 8 x 8 veils
    // differ only in alpha, 190 against 170, and so have a key each.
    Texture* tex = img ? TextureCache::getInstance().addSpriteImage(
                             "host " + key + " " + std::to_string(img->getWidth()) + "x" + std::to_string(img->getHeight()), *img)
                       : nullptr;
    // Without a texture the caller still gets an empty sprite and needs no check.
    return tex ? Sprite::createWithTexture(tex) : Sprite::create();
}

// --- the host's text: one line in the glyph sheet "desktop_font.png" ------------------------
// (assets/svg/desktop/desktop.py: cells of 20 x 34 pixels, 16 to a row, printable ASCII from
// U+0020, then Latin-1 from U+00A0; anything else shows as "?").

constexpr int kCellW = 20, kCellH = 34, kColumns = 16;

std::vector<uint32_t> codePoints(const std::string& utf8) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The top bits of the first byte tell the length of the sequence; a stray continuation
        // byte counts as one byte and becomes "?".
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // The mask keeps the payload bits of the first byte, and each later byte adds six. For C3
        // A9 that is 3, then 3 * 64 + 0x29 = 0xE9. A sequence cut off by the end of the text ends
        // up as "?".
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k) cp = i + k < utf8.size() ? (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F) : '?';
        out.push_back(n == 1 && c >= 0x80 ? '?' : cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

int glyphIndex(uint32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp - 0x20);
    // Printable ASCII takes 0 to 94, cell 95 is skipped, and Latin-1 starts a new row at 96. Code
    // point 0xE9 becomes 96 + 73 = 169, which is column 9 of row 10.
    if (cp >= 0xA0 && cp <= 0xFF) return 96 + static_cast<int>(cp - 0xA0);
    return '?' - 0x20;
}

// A line of text as a node whose content size is the line's; `height` is the line's height.
RefPtr<Node> textLine(const std::string& utf8, float height, const Color3B& colour) {
    auto line = Node::create();
    Texture* font = TextureCache::getInstance().addImage("desktop_font.png");
    const float scale = height / kCellH, advance = kCellW * scale;
    float x = 0;
    for (uint32_t cp : codePoints(utf8)) {
        const int i = glyphIndex(cp);
        // When the font sheet cannot be loaded, empty sprites take the glyphs' places and the line
        // keeps its width.
        auto glyph = font ? Sprite::createWithTexture(
                                font, Rect(static_cast<float>(i % kColumns * kCellW), static_cast<float>(i / kColumns * kCellH),
                                           kCellW, kCellH))
                          : Sprite::create();
        glyph->setAnchorPoint({0, 0});
        glyph->setScale(scale);
        glyph->setPosition(x, 0);
        glyph->setColor(colour);
        line->addChild(glyph);
        x += advance;
    }
    line->setContentSize({x, height});
    return line;
}

// The user's home folder written as "~".
std::string shortPath(const std::string& path) {
    const std::string h = DesktopHostActivity::homeFolder();
    if (h != "/" && path.rfind(h + "/", 0) == 0) return "~" + path.substr(h.size());
    return path;
}

// Up to `lines` lines of at most `room` characters, broken between words; what does not fit
// ends in "...".
std::vector<std::string> wrapped(const std::string& utf8, size_t room, size_t lines) {
    std::vector<std::string> out;
    std::string line, word;
    auto length = [](const std::string& s) { return codePoints(s).size(); };
    auto flushWord = [&] {
        if (word.empty()) return;
        if (!line.empty() && length(line) + 1 + length(word) > room) {
            out.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        word.clear();
    };
    for (char c : utf8) {
        if (c == ' ')
            flushWord();
        else
            word += c;
    }
    flushWord();
    if (!line.empty()) out.push_back(line);
    if (out.size() > lines) {
        out.resize(lines);
        out.back() += "...";
    }
    // A word longer than a line keeps its start.
    for (auto& l : out)
        if (length(l) > room) {
            size_t bytes = 0;
            for (size_t kept = 0; kept < room - 3 && bytes < l.size(); ++kept)
                do ++bytes;
                while (bytes < l.size() && (static_cast<unsigned char>(l[bytes]) & 0xC0) == 0x80);
            l = l.substr(0, bytes) + "...";
        }
    return out;
}

// Works in the node's own unscaled coordinates, so it holds for scaled nodes too; the edges count
// as inside.
bool contains(Node* n, const Vec2& world) {
    const Vec2 local = n->convertToNodeSpace(world);
    const Size& s = n->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= s.width && local.y <= s.height;
}

const Rgba kPlum{91, 58, 78, 255}, kLilac{205, 184, 239, 255}, kRose{232, 115, 143, 255},
    kCream{255, 246, 236, 255}, kGold{245, 198, 91, 255};

// --- files -----------------------------------------------------------------------------------

bool commandExists(const char* command);

// What a command prints on its standard output, run without a shell; "" when it cannot run.
std::string outputOf(const char* command, const char* argument) {
    if (!commandExists(command)) return "";
    int fds[2];
    if (::pipe(fds) != 0) return "";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execlp(command, command, argument, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // The parent had to close its write end first, or the read below would never see the end of
    // the output.
    std::string out;
    if (pid > 0) {
        char buf[512];
        ssize_t n;
        while ((n = ::read(fds[0], buf, sizeof buf)) > 0 && out.size() < 4096) out.append(buf, static_cast<size_t>(n));
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Output of a command that failed is thrown away, including the status 127 the child gives
        // when it could not be started.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.clear();
    }
    ::close(fds[0]);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// Looks for an executable in each folder of PATH in turn, passing over empty entries. Callers use
// it to avoid starting a process for a command that is not installed.
bool commandExists(const char* command) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && ::access((dir + "/" + command).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::string DesktopHostActivity::homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return home;
    const passwd* user = ::getpwuid(::getuid());
    if (user && user->pw_dir && *user->pw_dir == '/') return user->pw_dir;
    return "/";
}

std::string DesktopHostActivity::userPicturesFolder() {
    // xdg-user-dir answers with the home folder itself when no pictures folder is set.
    const std::string h = homeFolder();
    std::string xdg = outputOf("xdg-user-dir", "PICTURES");
    if (!xdg.empty() && xdg[0] == '/' && xdg != h && xdg != h + "/") return xdg;
    const char* env = std::getenv("XDG_PICTURES_DIR");
    if (env && *env == '/') return env;
    return (h == "/" ? "" : h) + "/Pictures";
}

// Must run before anything can be shown. With ads on, a rewarded video is reported ready after a
// delay; with ads off, the game is told at once that there is none.
void DesktopHostActivity::attach() {
    _overlay = Node::create();
    _overlay->setName("host");
    Director::getInstance()->setOverlay(_overlay);
    if (_ads)
        scheduleRewardReady();
    else
        HostCallbacks::rewardCacheDone(false, 0);
}

bool DesktopHostActivity::isShowing(const std::string& what) const {
    return _overlay && _overlay->getChildByName(what) != nullptr;
}

void DesktopHostActivity::showAdmobJNI() {
    // A banner already on show stays as it is, and no second report is sent for it.
    if (!_ads || !_overlay || _overlay->getChildByName("banner")) return;
    const Size& win = Director::getInstance()->getWinSize();
    // The height follows the window: 1024 high gives 120 * 0.8 = 96 pixels, and very small windows
    // still get 24.
    int h = std::max(24, static_cast<int>(120 * win.height / 1024 * 0.8f));
    int w = std::max(64, static_cast<int>(win.width - 16));
    auto banner = spriteOf("banner", roundedCard(w, h, h * 0.3f, kLilac, kPlum));
    banner->setName("banner");
    // Along the top: the menu moves down by a banner's height when one shows, and the tools at
    // the bottom stay uncovered.
    banner->setAnchorPoint({0.5f, 1});
    banner->setPosition(win.width / 2, win.height - 6);
    for (int i = 0; i < 3; ++i) {
        auto dot = spriteOf("banner dot", iconDisc(h / 2, kRose, {}));
        // Positions are relative to the banner's lower left corner. The middle dot sits at its
        // centre and the others 0.7 of its height to either side.
        dot->setPosition(w / 2.0f + (i - 1) * h * 0.7f, h / 2.0f);
        banner->addChild(dot);
    }
    _overlay->addChild(banner);
    // As a phone's ad network does once its banner is up.
    HostCallbacks::bannerShown();
}

void DesktopHostActivity::hideAdmobJNI() {
    if (_overlay)
        if (Node* banner = _overlay->getChildByName("banner")) banner->removeFromParent();
}

// Shows a veiled card that closes at a tap anywhere or, when seconds is above zero, by itself.
// onClose may be empty; it runs on those two ways out, but not when a newer card of the same name
// takes this one's place. The overlay owns the card, so callers should use the returned pointer
// only to finish building it.
Node* DesktopHostActivity::showCard(const std::string& name, float seconds, std::function<void()> onClose) {
    if (!_overlay) return nullptr;
    if (Node* old = _overlay->getChildByName(name)) old->removeFromParent();
    const Size& win = Director::getInstance()->getWinSize();
    auto card = Node::create();
    card->setName(name);
    card->setContentSize(win);
    // No pixel of an 8 x 8 card lies deeper than 3.5 pixels, short of the 4-pixel rim, so the fill
    // adds nothing and the see-through colour is not laid on twice.
    auto veil = spriteOf("card veil", roundedCard(8, 8, 0.1f, {40, 24, 36, 190}, {40, 24, 36, 190}));
    // The extra 1 makes the veil 8 pixels larger than the window, so its edges fall outside: 768 /
    // 8 + 1 = 97, or 776 pixels.
    veil->setScale(win.width / 8 + 1, win.height / 8 + 1);
    veil->setPosition(win.width / 2, win.height / 2);
    card->addChild(veil);
    int cw = static_cast<int>(win.width * 0.7f), ch = static_cast<int>(win.height * 0.45f);
    auto panel = spriteOf("card panel", roundedCard(cw, ch, 36, kCream, kPlum));
    panel->setName("panel");
    panel->setPosition(win.width / 2, win.height / 2);
    card->addChild(panel);
    _overlay->addChild(card);

    Node* raw = card.get();
    auto close = [raw, onClose] {
        if (!raw->getParent()) return;
        raw->removeFromParent();
        if (onClose) onClose();
    };
    auto touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    // Taking every touch while the card is visible, together with swallowing, keeps the screen
    // below from reacting.
    touch->onTouchBegan = [raw](Touch*) { return raw->isVisible(); };
    touch->onTouchEnded = [close](Touch*) { close(); };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(touch, raw);
    if (seconds > 0) raw->runAction(Sequence::create({DelayTime::create(seconds), CallFunc::create(close)}));
    return raw;
}

void DesktopHostActivity::showInterstitial() {
    if (!_ads) return;
    Node* card = showCard("interstitial", INTERSTITIAL_SECONDS, nullptr);
    if (!card) return;
    Node* panel = card->getChildByName("panel");
    // One upright stroke and two that meet at (0.72, 0.5) outline a triangle pointing right.
    auto play = spriteOf("play", iconDisc(160, kRose, {{0.42f, 0.3f, 0.42f, 0.7f}, {0.42f, 0.3f, 0.72f, 0.5f}, {0.42f, 0.7f, 0.72f, 0.5f}}));
    play->setPosition(panel->getContentSize().width / 2, panel->getContentSize().height / 2);
    panel->addChild(play);
}

void DesktopHostActivity::showCBRewardJNI() {
    // The report goes out before the ads check, so the current video stops counting as ready even
    // when no card follows.
    HostCallbacks::rewardCacheDone(false, 0);
    if (!_ads) return;
    // The wait for the next video begins when this card closes, by tap or by time, not when it
    // opens.
    Node* card = showCard("reward", REWARD_VIDEO_SECONDS, [this] { scheduleRewardReady(); });
    if (!card) return;
    Node* panel = card->getChildByName("panel");
    // Four strokes that cross at the centre make a star of eight rays.
    auto star = spriteOf("star", iconDisc(180, kGold, {{0.5f, 0.2f, 0.5f, 0.8f}, {0.2f, 0.5f, 0.8f, 0.5f}, {0.29f, 0.29f, 0.71f, 0.71f},
                                              {0.29f, 0.71f, 0.71f, 0.29f}}));
    star->setPosition(panel->getContentSize().width / 2, panel->getContentSize().height / 2);
    panel->addChild(star);
}

void DesktopHostActivity::scheduleRewardReady() {
    if (!_overlay) return;
    _overlay->scheduleOnce([](float) { HostCallbacks::rewardCacheDone(true, 1); }, REWARD_READY_DELAY, "reward-ready");
}

void DesktopHostActivity::showMessage() {
    if (!_overlay) return;
    // A finger still on the game (a stroke of a brush) lets go of it, or the game would go on
    // painting under the message.
    Director::getInstance()->getEventDispatcher().cancelAllTouches();
    if (Node* old = _overlay->getChildByName("message")) old->removeFromParent();
    const Size& win = Director::getInstance()->getWinSize();
    // Sized for the 768 x 1024 frame the art is drawn for, and fitted to any other.
    const float scale = std::min(win.width / 768, win.height / 1024);
    auto card = Node::create();
    card->setName("message");
    card->setContentSize(win);
    auto veil = spriteOf("message veil", roundedCard(8, 8, 0.1f, {40, 24, 36, 170}, {40, 24, 36, 170}));
    veil->setScale(win.width / 8 + 1, win.height / 8 + 1);
    veil->setPosition(win.width / 2, win.height / 2);
    card->addChild(veil);
    auto panel = Sprite::create(localizedName("desktop_quit_panel.png"));
    panel->setName("panel");
    panel->setScale(scale);
    panel->setPosition(win.width / 2, win.height / 2);
    card->addChild(panel);
    const Size& p = panel->getContentSize();
    // Staying is the first choice, on the left; leaving on the right, as the question reads.
    auto stay = Sprite::create(localizedName("desktop_stay.png"));
    stay->setName("stay");
    stay->setPosition(p.width * 0.27f, p.height * 0.30f);
    panel->addChild(stay);
    auto leave = Sprite::create(localizedName("desktop_leave.png"));
    leave->setName("quit");
    leave->setPosition(p.width * 0.73f, p.height * 0.30f);
    panel->addChild(leave);
    _overlay->addChild(card);

    // A click outside the panel or on "Stay" closes the message, one on "Leave" quits; the back
    // key closes it too. Nothing under it hears either.
    Node* raw = card.get();
    Node* panelNode = panel.get();
    Node* stayButton = stay.get();
    Node* quitButton = leave.get();
    auto close = [raw] {
        if (raw->getParent()) raw->removeFromParent();
    };
    auto touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [raw](Touch*) { return raw->isVisible(); };
    touch->onTouchEnded = [close, panelNode, stayButton, quitButton](Touch* t) {
        const Vec2 at = t->getLocation(), from = t->getStartLocation();
        if (contains(quitButton, at) && contains(quitButton, from))
            Director::getInstance()->requestQuit();
        else if ((contains(stayButton, at) && contains(stayButton, from)) || (!contains(panelNode, at) && !contains(panelNode, from)))
            close();
    };
    auto& events = Director::getInstance()->getEventDispatcher();
    events.addEventListenerWithSceneGraphPriority(touch, raw);
    auto keys = EventListenerKeyboard::create();
    keys->setSwallowKeys(true);
    keys->onKeyReleased = [close](KeyCode k) {
        if (k == KeyCode::BACK) close();
    };
    events.addEventListenerWithSceneGraphPriority(keys, raw);
}

void DesktopHostActivity::showPhotoSign(const RefPtr<Node>& sign, const char* name) {
    for (const char* other : {"saved", "unsaved", "nomail"})
        if (Node* old = _overlay->getChildByName(other)) old->removeFromParent();
    const Size& win = Director::getInstance()->getWinSize();
    sign->setName(name);
    sign->setScale(std::min(win.width / 768, win.height / 1024));
    // Low in the window, over the photo, just clear of the photo page's buttons.
    sign->setAnchorPoint({0.5f, 0});
    sign->setPosition(win.width / 2, 140 * win.height / 1024);
    sign->runAction(Sequence::create({DelayTime::create(SAVED_SIGN_SECONDS), FadeOut::create(0.4f), RemoveSelf::create(true)}));
    _overlay->addChild(sign);
}

void DesktopHostActivity::showSaveFailed(const std::string& reason) {
    if (!_overlay) return;
    auto sign = Sprite::create(localizedName("desktop_unsaved_sign.png"));
    // Two lines under the title, in the room the sign's picture leaves for them.
    constexpr size_t kRoom = 30;
    float y = 52;
    for (const std::string& line : wrapped(reason, kRoom, 2)) {
        auto text = textLine(line, 26, {255, 246, 236});
        text->setPosition(104, y);
        sign->addChild(text);
        y -= 36;
    }
    showPhotoSign(sign, "unsaved");
}

void DesktopHostActivity::showCannotGoOn(const std::string& reason) {
    if (_headless || !_overlay) {
        HostActivity::showCannotGoOn(reason);
        return;
    }
    Node* card = showCard("damaged", 0, [] { Director::getInstance()->requestQuit(1); });
    if (!card) return;
    Node* panel = card->getChildByName("panel");
    const Size& p = panel->getContentSize();
    // The panel is 0.7 of the window wide: 26 characters of text at 30 pixels fill it. The lines
    // (44 pixels apart, a gap between the three parts) stand in its middle.
    std::vector<std::vector<std::string>> parts;
    float height = -16;
    for (const std::string& line : {std::string("The game cannot go on:"), reason, std::string("please reinstall it.")}) {
        parts.push_back(wrapped(line, 26, 2));
        height += 44.0f * static_cast<float>(parts.back().size()) + 16;
    }
    float y = (p.height + height) / 2 - 44;
    for (const auto& part : parts) {
        for (const std::string& words : part) {
            auto text = textLine(words, 30, {91, 58, 78});
            text->setPosition((p.width - text->getContentSize().width) / 2, y);
            panel->addChild(text);
            y -= 44;
        }
        y -= 16;
    }
    // The back key closes it as a click does.
    auto keys = EventListenerKeyboard::create();
    keys->setSwallowKeys(true);
    keys->onKeyReleased = [](KeyCode k) {
        if (k == KeyCode::BACK) Director::getInstance()->requestQuit(1);
    };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, card);
}

void DesktopHostActivity::showSavedSign(const std::string& file) {
    if (!_overlay || file.empty()) return;
    auto sign = Sprite::create(localizedName("desktop_saved_sign.png"));
    std::string folder = shortPath(file.substr(0, file.find_last_of('/')));
    // The sign holds 24 characters of the folder: a longer one keeps its end.
    constexpr size_t kRoom = 24;
    size_t cut = folder.size(), kept = 0;
    while (cut > 0 && kept < kRoom - 3)
        if ((static_cast<unsigned char>(folder[--cut]) & 0xC0) != 0x80) ++kept;
    if (codePoints(folder).size() > kRoom) folder = "..." + folder.substr(cut);
    auto where = textLine(folder, 30, {255, 246, 236});
    where->setName("where");
    where->setPosition(104, 16);
    sign->addChild(where);
    showPhotoSign(sign, "saved");
}

std::string DesktopHostActivity::getSDPictures() {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    const std::string folder = _headless ? _photosFolder : userPicturesFolder() + "/Glimmora";
    std::string reason;
    if (!LookFolder::makeFolders(folder, reason)) {
        log("photo: cannot make the folder %s: %s", folder.c_str(), reason.c_str());
        showSaveFailed(reason);
        _lastPhoto.clear();
        return _lastPhoto;
    }
    _lastPhoto = folder + "/glimmora-" + stamp + ".png";
    return _lastPhoto;
}

// Writes no file: it logs the remembered path and shows the sign.
void DesktopHostActivity::savePrintScreen() {
    if (_lastPhoto.empty()) return;
    log("photo saved: %s", _lastPhoto.c_str());
    showSavedSign(_lastPhoto);
}

void DesktopHostActivity::sharePrintScreen() {
    handOver("xdg-open", _lastPhoto, [this](const std::string& file) { showSavedSign(file); });
}

void DesktopHostActivity::sendEmailPrintScreen() {
    handOver("xdg-email", _lastPhoto, [this](const std::string& file) { showNoMailSign(file); });
}

void DesktopHostActivity::showNoMailSign(const std::string& file) {
    if (!_overlay || file.empty()) return;
    auto sign = Sprite::create(localizedName("desktop_nomail_sign.png"));
    constexpr size_t kRoom = 30;
    float y = 52;
    for (const std::string& line : wrapped("Photo saved in " + shortPath(file.substr(0, file.find_last_of('/'))), kRoom, 2)) {
        auto text = textLine(line, 26, {255, 246, 236});
        text->setPosition(104, y);
        sign->addChild(text);
        y -= 36;
    }
    showPhotoSign(sign, "nomail");
}

void DesktopHostActivity::handOver(const char* command, const std::string& file,
                                   std::function<void(const std::string&)> failed) {
    if (file.empty()) return;
    if (_headless) {
        log("photo kept at %s (a run without a desktop starts no %s)", file.c_str(), command);
        return;
    }
    if (!commandExists(command)) {
        log("photo kept at %s (no %s on this desktop)", file.c_str(), command);
        failed(file);
        return;
    }
    // The file name goes as one argument, never through a shell.
    pid_t pid = ::fork();
    if (pid == 0) {
        if (std::string(command) == "xdg-email")
            ::execlp(command, command, "--attach", file.c_str(), static_cast<char*>(nullptr));
        else
            ::execlp(command, command, file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid < 0) {
        log("could not start %s for %s", command, file.c_str());
        failed(file);
        return;
    }
    if (!_overlay) return;
    // The game never waits for the command: a look every tenth of a second reaps it when it
    // ends and tells whether it found nothing to hand the photo to (xdg-email without a mail
    // program ends with an error).
    const std::string key = "hand-over " + std::to_string(pid);
    Node* overlay = _overlay.get();
    overlay->schedule(
        [overlay, key, pid, failed, file, what = std::string(command)](float) {
            int status = 0;
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == 0) return;
            overlay->unschedule(key);
            // done < 0: someone else reaped it, and nothing is known of how it ended.
            if (done == pid && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
                log("%s could not take the photo; it is kept at %s", what.c_str(), file.c_str());
                failed(file);
            }
        },
        key, 0.1f);
}
