#pragma once
// Pictures for the demo, drawn in code so the program needs no baked art: flat pastel shapes
// with a rounded dark-plum outline and a soft highlight, anti-aliased by supersampling.
#include "engine/base/Color.h"
#include "engine/render/Image.h"

enum class DemoShape { CIRCLE, ROUNDED_SQUARE, HEART };

// A square picture of `size` pixels (straight alpha, transparent around the shape).
engine::RefPtr<engine::Image> makeDemoPicture(DemoShape shape, int size, const engine::Color3B& fill);
// A white disc whose alpha falls off towards the rim: a soft brush to tint and dab with.
engine::RefPtr<engine::Image> makeSoftBrush(int size);
