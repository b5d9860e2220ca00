/*
 * Looks for `usual` in `named` first, then falls back to `others`.
 */
#include "plan/ProfileMapping.h"

int ProfileMapping::apply(int usual) const
{
    if (const auto found = named.constFind(usual); found != named.cend())
        return *found;
    return others != 0 ? others : usual;
}
