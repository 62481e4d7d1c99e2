// Where things of the game are in its canvas on the page, for the scripts that play it.
//   import { startButtonTaps } from "./places.mjs";

// The points to tap for the start button, given the canvas's box on the page. The start layout
// covers the frame; the button is drawn at the scale that fits the 768 x 1024 design into the
// frame, beside the girls' feet (design point 384, 100), which stay where the covering layout
// has them: on a frame taller than 3 : 4 it sits lower and further in than the design's
// (206.5, 530.5) under the covering scale. Builds before that drew it at the covering scale;
// its point there comes second (a tap on the start screen away from the button does nothing).
export function startButtonTaps(box) {
  const fits = Math.min(box.width / 768, box.height / 1024), covers = Math.max(box.width / 768, box.height / 1024);
  const at = (x, up) => ({ x: box.x + box.width / 2 + x, y: box.y + box.height / 2 - up });
  return [
    at(fits * (206.5 - 384), covers * (100 - 512) + fits * (530.5 - 100)),
    at(covers * (206.5 - 384), covers * (530.5 - 512)),
  ];
}
