// The end-to-end driver's one notion of rest, over glances at the screen.
#include "rest_watch.h"

#include <algorithm>
#include <cstdio>

const char* verdictName(Verdict verdict) {
    switch (verdict) {
    case Verdict::Waiting:
        return "waiting";
    case Verdict::Answered:
        return "answered";
    case Verdict::Unanswered:
        return "unanswered";
    case Verdict::Unsettled:
        return "unsettled";
    case Verdict::Stalled:
        return "stalled";
    }
    return "?";
}

RestWatch::RestWatch(WaitFor waitFor, int before, RestRules rules)
    : waitFor_(waitFor), before_(before), rules_(rules) {}

// Keeps the current look and whether it has rested; once rested it stays so until a different look
// arrives, which restarts the hold from that glance's time with no frames counted.
bool RestWatch::rests(const Glance& glance) {
    const double previous = lastSeconds_;
    if (glance.look != held_) {
        held_ = glance.look;
        heldSince_ = glance.seconds;
        heldFrames_ = 0;
        rested_ = false;
    } else if (glance.newFrame) {
        ++heldFrames_;
        // Drawn after a glance taken the rest span after the look came: the game's clock had passed
        // any transition that showed the look for a moment.
        rested_ = rested_ || (previous >= heldSince_ + rules_.restSpan && heldFrames_ >= rules_.restFrames);
    }
    return rested_;
}

Verdict RestWatch::see(const Glance& glance) {
    if (!started_) {
        started_ = true;
        held_ = glance.look;
        heldSince_ = glance.seconds;
        lastSeconds_ = glance.seconds;
        lastFrameAt_ = glance.seconds;
        // A leaving wait can be answered by the very first glance; a resting wait never can, since
        // nothing has held yet.
        return waitFor_ == WaitFor::Leaving && glance.accepted ? Verdict::Answered : Verdict::Waiting;
    }
    if (glance.newFrame) {
        // Caps each gap between new frames at the longest frame, so a 5 s gap adds only 1.0 s of
        // drawing and a stall is not mistaken for drawing.
        drawing_ += std::min(glance.seconds - lastFrameAt_, rules_.longestFrame);
        lastFrameAt_ = glance.seconds;
        ++frames_;
    }
    const bool atRest = rests(glance);
    lastSeconds_ = glance.seconds;
    const bool answered = waitFor_ == WaitFor::Leaving ? glance.accepted
                                                       : atRest && held_ != before_ && glance.accepted;
    // Answered is tested before every failure verdict, so a glance that both answers and crosses a
    // bound still answers.
    if (answered) {
        return Verdict::Answered;
    }
    const bool beforeHeld = waitFor_ == WaitFor::Leaving || (atRest && held_ == before_);
    // A wait for rest alone (before is kNoLook) is never unanswered; it can only settle, stall or
    // be answered.
    if ((waitFor_ == WaitFor::Leaving || before_ != kNoLook) && beforeHeld && drawing_ >= rules_.answerSpan && frames_ >= rules_.answerFrames) {
        return Verdict::Unanswered;
    }
    if (drawing_ >= rules_.settleBound) {
        return Verdict::Unsettled;
    }
    // A glance that brings a new frame has just reset lastFrameAt_, so it never counts as stalled.
    if (glance.seconds - lastFrameAt_ >= rules_.stallBound) {
        return Verdict::Stalled;
    }
    return Verdict::Waiting;
}

std::string describeWait(Verdict verdict, const RestWatch& watch, const RestRules& rules) {
    // snprintf cuts off any text that is longer than the buffer.
    char text[160];
    switch (verdict) {
    case Verdict::Unanswered:
        std::snprintf(text, sizeof text, "the game drew on for %.1f s (%d new frames seen) and did not answer",
                      watch.drawing(), watch.frames());
        break;
    case Verdict::Unsettled:
        std::snprintf(text, sizeof text, "the game drew on for %.1f s (%d new frames seen) and never came to rest",
                      watch.drawing(), watch.frames());
        break;
    case Verdict::Stalled:
        std::snprintf(text, sizeof text, "the game drew no frame for %.0f s, past the driver's bound of %.0f s",
                      watch.sinceFrame(), rules.stallBound);
        break;
    default:
        std::snprintf(text, sizeof text, "the wait ended %s", verdictName(verdict));
        break;
    }
    return text;
}
