#pragma once

#include <QMap>

// What one kind of day makes of the rows' usual profiles: some profiles by
// number, and optionally every other one. Profiles are numbered 1 to 10.
struct ProfileMapping
{
    // usual profile -> the day's profile
    QMap<int, int> named;
    // The day's profile for every usual profile not in `named`; 0: they stay.
    int others = 0;

    // The profile a row whose usual profile is `usual` gets on such a day.
    [[nodiscard]] int apply(int usual) const;
    // Maps nothing: every profile stays as it is.
    [[nodiscard]] bool isEmpty() const { return named.isEmpty() && others == 0; }

    friend bool operator==(const ProfileMapping &, const ProfileMapping &) = default;
};
