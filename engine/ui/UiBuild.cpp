/*
 * Shortcuts for building UI objects in code. Place reuses an existing RectTransform, while Label
 * and Picture add a new component on each call.
 */
#include "engine/ui/UiBuild.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace eng {

RectTransform& UiBuild::Place(Object& o, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    auto* r = o.GetComponent<RectTransform>();
    if (!r) r = o.AddComponent<RectTransform>();
    // Both anchors are the same point, so the rectangle does not stretch with its parent.
    r->SetAnchors(anchor, anchor);
    r->pivot = pivot;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return *r;
}

Text& UiBuild::Label(Object& o, std::string text, float size, Color color, TextAnchor alignment) {
    auto* t = o.AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->color = color;
    t->alignment = alignment;
    t->raycastTarget = false;
    t->bestFit = true;
    // A size of 40 may shrink to 24 but never grows past 40.
    t->bestFitMinSize = size * 0.6f;
    t->bestFitMaxSize = size;
    return *t;
}

Image& UiBuild::Picture(Object& o, std::string_view sprite) {
    auto* image = o.AddComponent<Image>();
    image->sprite = std::string(sprite);
    image->raycastTarget = false;
    return *image;
}

} // namespace eng
