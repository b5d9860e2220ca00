/*
 * Converts the text of a profile line the way the editor takes it and the way the clock takes it,
 * so that reading and checking share one set of conversions. The functions keep no state and leave
 * it to the caller to judge a text they cannot use. The rule table is checked against the line
 * count while compiling.
 */
#include "profiles/ProfileLineRules.h"

#include "platform/IntegerText.h"

#include <algorithm>

namespace ProfileLineRules {

namespace {

// Every line of a file this program writes has exactly one rule.
constexpr bool eachLineHasOneRule()
{
    for (int line = 1; line <= Profile::kLineCount; ++line) {
        int rules = 0;
        for (const LineRule &rule : kRules)
            rules += rule.holds(line) ? 1 : 0;
        if (rules != 1)
            return false;
    }
    return ruleAt(Profile::kLineCount + 1) == nullptr;
}
// A gap or overlap in kRules stops the build, as does a rule for the line just after the last.
// Callers rely on this when they dereference ruleAt() without a check.
static_assert(eachLineHasOneRule());

constexpr QChar kEmptySlotMark = u'_';
constexpr int kTimeLength = 5; // "HH:mm"
constexpr int kHoursPerDay = 24;
constexpr int kMinutesPerHour = 60;

int digit(QChar c)
{
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1;
}

} // namespace

std::optional<int> editorNumber(const QString &text, int limit)
{
    const auto value = IntegerText::parse(text, IntegerText::Mode::Strict);
    if (!value)
        return std::nullopt;
    // With a limit of 100, 150 becomes 100 and -5 becomes 0; clockNumber() applies no such limit.
    return std::clamp(*value, 0, limit);
}

Result<qint32> clockNumber(const QString &text)
{
    return IntegerText::parse(text, IntegerText::Mode::Decimal);
}

ClockTime clockTime(const QString &text)
{
    ClockTime time;
    if (text.startsWith(kEmptySlotMark)) {
        time.empty = true;
        return time;
    }
    // The length is tested first so that the at() calls stay inside the text; "8:00" has four
    // characters and stays unreadable.
    if (text.size() != kTimeLength || text.at(2) != u':')
        return time;
    const int h1 = digit(text.at(0));
    const int h2 = digit(text.at(1));
    const int m1 = digit(text.at(3));
    const int m2 = digit(text.at(4));
    if (h1 < 0 || h2 < 0 || m1 < 0 || m2 < 0)
        return time;
    const int hour = h1 * 10 + h2;
    const int minute = m1 * 10 + m2;
    if (hour >= kHoursPerDay || minute >= kMinutesPerHour)
        return time;
    time.readable = true;
    // "07:45" gives 7 * 60 + 45 = 465.
    time.minuteOfDay = hour * kMinutesPerHour + minute;
    return time;
}

QString clockZoneOffset(const QString &label)
{
    // Positions outside the label count as absent, never as a sign or a digit.
    const qsizetype colon = label.indexOf(u':');
    if (colon < 0 || colon == label.size() - 1)
        return {};
    const auto isSign = [&](qsizetype i) {
        return i >= 0 && (label.at(i) == u'+' || label.at(i) == u'-');
    };
    const QString minutes = label.mid(colon + 1, 2);
    const QString unit = colon >= 1 ? label.mid(colon - 1, 1) : QString();
    // The sign's distance from the colon tells one hour digit from two: "(GMT+1:00)" gives
    // "+0100", and "(GMT-10:30)" gives "-1030" below.
    if (isSign(colon - 2))
        return label.mid(colon - 2, 1) + u'0' + unit + minutes;
    if (isSign(colon - 3))
        return label.mid(colon - 3, 1) + label.mid(colon - 2, 1) + unit + minutes;
    // Without a sign in either place the offset counts as positive with one hour digit: "(GMT0:00)
    // GMT" gives "+0000".
    return QStringLiteral("+0") + unit + minutes;
}

} // namespace ProfileLineRules
