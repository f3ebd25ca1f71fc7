// Push and pop animations: the outgoing menu fades while its frame glides into the incoming
// menu's, and menus over the invisible game placeholder fade as a whole.
#include "app/menu_transition.h"

#include "app/menu.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMenuToMenuDuration = 0.5f;
constexpr float kPlaceholderShortening = 0.25f;

// Outgoing content fades over this part of the progress; the frame glides from kGlideStart on.
constexpr float kFadeOutEnd = 0.2f;
constexpr float kGlideStart = 0.18f;
constexpr float kGlideLength = 0.32f;
constexpr float kFadeInStart = 0.4f;

float ease(float u) {
    return 0.5f + 0.5f * std::sin((u - 0.5f) * kPi);
}

bool isPlaceholder(const Menu* menu) {
    return menu != nullptr && menu->kind() == kMenuKindGamePlaceholder;
}

bool isHiddenPlaceholder(const Menu* menu) {
    return isPlaceholder(menu) && !menu->isVisible();
}

void setFades(MenuLook& look, float alpha) {
    look.contentAlpha = alpha;
    look.titleAlpha = alpha;
    look.panelAlpha = alpha;
}

MenuLook blankLook() {
    MenuLook look;
    look.showFrame = false;
    setFades(look, 0.0f);
    return look;
}

// Between two real menus: the outgoing one fades and glides, the incoming one fades in late.
MenuLook menuToMenuLook(bool outgoing, float p, float sign) {
    MenuLook look = blankLook();
    if (outgoing) {
        if (p >= 0.0f && p <= kFadeOutEnd) {
            const float d = p / kFadeOutEnd;
            look.showFrame = true;
            setFades(look, ease(1.0f - d));
            look.titleSlide = -std::sin(d * kHalfPi) * sign;
        }
        if (p >= kGlideStart) {
            look.showFrame = true;
            look.morph = ease(std::min((p - kGlideStart) / kGlideLength, 1.0f));
        }
        return look;
    }
    if (p >= kFadeInStart && p <= 1.0f) {
        const float d = (p - kFadeInStart) / (1.0f - kFadeInStart);
        setFades(look, ease(d));
        look.titleSlide = (1.0f - std::sin(d * kHalfPi)) * sign;
    }
    return look;
}

// Against the placeholder: the visible menu fades in or out as a whole, frame included.
MenuLook placeholderLook(bool outgoing, float p, const MenuTransition& transition) {
    float fadeOutEnd = 0.5f;
    float fadeInStart = 0.5f;
    if (isHiddenPlaceholder(transition.from)) {
        fadeOutEnd = fadeInStart = 0.0f;
    }
    if (isHiddenPlaceholder(transition.to)) {
        fadeOutEnd = fadeInStart = 1.0f;
    }
    MenuLook look = blankLook();
    if (outgoing && p >= 0.0f && p <= fadeOutEnd) {
        look.showFrame = true;
        look.morph = 1.0f;
        setFades(look, fadeOutEnd > 0.0f ? ease(1.0f - p / fadeOutEnd) : 0.0f);
    } else if (!outgoing && p >= fadeInStart && p <= 1.0f) {
        look.showFrame = true;
        look.morph = 1.0f;
        setFades(look, fadeInStart < 1.0f ? ease((p - fadeInStart) / (1.0f - fadeInStart)) : 1.0f);
    }
    return look;
}

} // namespace

float transitionDuration(const MenuTransition& transition) {
    if (!isPlaceholder(transition.from) && !isPlaceholder(transition.to)) {
        return kMenuToMenuDuration;
    }
    float duration = kMenuToMenuDuration;
    if (isHiddenPlaceholder(transition.from)) {
        duration = kMenuToMenuDuration - kPlaceholderShortening;
    }
    if (isHiddenPlaceholder(transition.to)) {
        duration -= kPlaceholderShortening;
    }
    return duration;
}

MenuLook menuTransitionLook(const Menu* menu, const MenuTransition* transition) {
    if (transition == nullptr) {
        return MenuLook();
    }
    const bool outgoing = menu == transition->from;
    const float p = transition->progress;
    if (isPlaceholder(transition->from) || isPlaceholder(transition->to)) {
        return placeholderLook(outgoing, p, *transition);
    }
    const float sign = transition->deleteFrom ? -1.0f : 1.0f;
    return menuToMenuLook(outgoing, p, sign);
}
