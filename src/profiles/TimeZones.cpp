/*
 * Supplies the numbered list of time zone texts from a table compiled into the program. The table
 * groups zone names under their offset label; buildItems flattens it, group after group, into one
 * list of "label name" texts. The first call of items builds that list and later calls share it,
 * while item adds a range check for positions that come from outside. A text's position is simply
 * its place in the table, so the order of the source lines decides what a stored number means.
 * Nothing here consults the system's time zone data.
 */
#include "profiles/TimeZones.h"

#include <vector>

namespace {

// One offset and the zones listed under it. Groups hold between 1 name, as for "(GMT-9:30)", and
// 53 names, as for "(GMT0:00)", which is why the names are in a vector and not in an array of
// fixed size. The pointers refer to string literals, which live as long as the program, so nothing
// here owns or frees text.
struct ZoneGroup
{
    // Goes into the item text unchanged, brackets included. Hours below ten have one digit and the
    // zero offset has no sign, so code that takes the offset out of an item has to pad the hour
    // itself: "(GMT+1:00)" stands for +0100. Padding the labels here would change the stored
    // texts.
    const char *label;
    // In character-code order, where capitals come before small letters and "+" before "-" before
    // digits. So "EST5EDT" stands before "Etc/GMT+5", and "Etc/GMT+0", "Etc/GMT-0" and "Etc/GMT0"
    // follow one another in this order. Sorting by the rules of a language or without regard to
    // case would move items to other positions.
    std::vector<const char *> names;
};

// Grouped by label so that every item of one offset carries the same label.
// The offsets are the fixed standard offsets the clocks have always been
// given, not what a current time-zone database would say.
QStringList buildItems()
{
    // Groups run from west to east, and both their order and the order inside them fix the
    // positions. The groups before "(GMT0:00)" hold 258 names, so that group starts at position
    // 258; "GMT" is its 44th name and lands on 258 + 43 = 301, which is TimeZones::kDefaultIndex.
    // Removing one name further up would put "Greenwich"'s neighbour "GMT0" there instead. The
    // "Etc" names have the opposite sign by the convention of the time zone database: "Etc/GMT+5"
    // is five hours behind Greenwich and belongs under "(GMT-5:00)". Swapping them to match the
    // label would be wrong.
    const ZoneGroup groups[] = {
        {"(GMT-12:00)",
         {"Etc/GMT+12"}},
        {"(GMT-11:00)",
         {"Etc/GMT+11", "Pacific/Midway", "Pacific/Niue", "Pacific/Pago_Pago", "Pacific/Samoa", "US/Samoa"}},
        {"(GMT-10:00)",
         {"America/Adak", "America/Atka", "Etc/GMT+10", "HST", "Pacific/Honolulu", "Pacific/Johnston", "Pacific/Rarotonga", "Pacific/Tahiti", "SystemV/HST10", "US/Aleutian", "US/Hawaii"}},
        {"(GMT-9:30)",
         {"Pacific/Marquesas"}},
        {"(GMT-9:00)",
         {"AST", "America/Anchorage", "America/Juneau", "America/Nome", "America/Sitka", "America/Yakutat", "Etc/GMT+9", "Pacific/Gambier", "SystemV/YST9", "SystemV/YST9YDT", "US/Alaska"}},
        {"(GMT-8:00)",
         {"America/Dawson", "America/Ensenada", "America/Los_Angeles", "America/Metlakatla", "America/Santa_Isabel", "America/Tijuana", "America/Vancouver", "America/Whitehorse", "Canada/Pacific", "Canada/Yukon", "Etc/GMT+8", "Mexico/BajaNorte", "PST", "PST8PDT", "Pacific/Pitcairn", "SystemV/PST8", "SystemV/PST8PDT", "US/Pacific", "US/Pacific-New"}},
        {"(GMT-7:00)",
         {"America/Boise", "America/Cambridge_Bay", "America/Chihuahua", "America/Creston", "America/Dawson_Creek", "America/Denver", "America/Edmonton", "America/Hermosillo", "America/Inuvik", "America/Mazatlan", "America/Ojinaga", "America/Phoenix", "America/Shiprock", "America/Yellowknife", "Canada/Mountain", "Etc/GMT+7", "MST", "MST7MDT", "Mexico/BajaSur", "Navajo", "PNT", "SystemV/MST7", "SystemV/MST7MDT", "US/Arizona", "US/Mountain"}},
        {"(GMT-6:00)",
         {"America/Bahia_Banderas", "America/Belize", "America/Cancun", "America/Chicago", "America/Costa_Rica", "America/El_Salvador", "America/Guatemala", "America/Indiana/Knox", "America/Indiana/Tell_City", "America/Knox_IN", "America/Managua", "America/Matamoros", "America/Menominee", "America/Merida", "America/Mexico_City", "America/Monterrey", "America/North_Dakota/Beulah", "America/North_Dakota/Center", "America/North_Dakota/New_Salem", "America/Rainy_River", "America/Rankin_Inlet", "America/Regina", "America/Resolute", "America/Swift_Current", "America/Tegucigalpa", "America/Winnipeg", "CST", "CST6CDT", "Canada/Central", "Canada/East-Saskatchewan", "Canada/Saskatchewan", "Chile/EasterIsland", "Etc/GMT+6", "Mexico/General", "Pacific/Easter", "Pacific/Galapagos", "SystemV/CST6", "SystemV/CST6CDT", "US/Central", "US/Indiana-Starke"}},
        {"(GMT-5:00)",
         {"America/Atikokan", "America/Bogota", "America/Cayman", "America/Coral_Harbour", "America/Detroit", "America/Eirunepe", "America/Fort_Wayne", "America/Grand_Turk", "America/Guayaquil", "America/Havana", "America/Indiana/Indianapolis", "America/Indiana/Marengo", "America/Indiana/Petersburg", "America/Indiana/Vevay", "America/Indiana/Vincennes", "America/Indiana/Winamac", "America/Indianapolis", "America/Iqaluit", "America/Jamaica", "America/Kentucky/Louisville", "America/Kentucky/Monticello", "America/Lima", "America/Louisville", "America/Montreal", "America/Nassau", "America/New_York", "America/Nipigon", "America/Panama", "America/Pangnirtung", "America/Port-au-Prince", "America/Porto_Acre", "America/Rio_Branco", "America/Thunder_Bay", "America/Toronto", "Brazil/Acre", "Canada/Eastern", "Cuba", "EST", "EST5EDT", "Etc/GMT+5", "IET", "Jamaica", "SystemV/EST5", "SystemV/EST5EDT", "US/East-Indiana", "US/Eastern", "US/Michigan"}},
        {"(GMT-4:30)",
         {"America/Caracas"}},
        {"(GMT-4:00)",
         {"America/Anguilla", "America/Antigua", "America/Aruba", "America/Asuncion", "America/Barbados", "America/Blanc-Sablon", "America/Boa_Vista", "America/Campo_Grande", "America/Cuiaba", "America/Curacao", "America/Dominica", "America/Glace_Bay", "America/Goose_Bay", "America/Grenada", "America/Guadeloupe", "America/Guyana", "America/Halifax", "America/Kralendijk", "America/La_Paz", "America/Lower_Princes", "America/Manaus", "America/Marigot", "America/Martinique", "America/Moncton", "America/Montserrat", "America/Port_of_Spain", "America/Porto_Velho", "America/Puerto_Rico", "America/Santiago", "America/Santo_Domingo", "America/St_Barthelemy", "America/St_Kitts", "America/St_Lucia", "America/St_Thomas", "America/St_Vincent", "America/Thule", "America/Tortola", "America/Virgin", "Antarctica/Palmer", "Atlantic/Bermuda", "Brazil/West", "Canada/Atlantic", "Chile/Continental", "Etc/GMT+4", "PRT", "SystemV/AST4", "SystemV/AST4ADT"}},
        {"(GMT-3:30)",
         {"America/St_Johns", "CNT", "Canada/Newfoundland"}},
        {"(GMT-3:00)",
         {"AGT", "America/Araguaina", "America/Argentina/Buenos_Aires", "America/Argentina/Catamarca", "America/Argentina/ComodRivadavia", "America/Argentina/Cordoba", "America/Argentina/Jujuy", "America/Argentina/La_Rioja", "America/Argentina/Mendoza", "America/Argentina/Rio_Gallegos", "America/Argentina/Salta", "America/Argentina/San_Juan", "America/Argentina/San_Luis", "America/Argentina/Tucuman", "America/Argentina/Ushuaia", "America/Bahia", "America/Belem", "America/Buenos_Aires", "America/Catamarca", "America/Cayenne", "America/Cordoba", "America/Fortaleza", "America/Godthab", "America/Jujuy", "America/Maceio", "America/Mendoza", "America/Miquelon", "America/Montevideo", "America/Paramaribo", "America/Recife", "America/Rosario", "America/Santarem", "America/Sao_Paulo", "Antarctica/Rothera", "Atlantic/Stanley", "BET", "Brazil/East", "Etc/GMT+3"}},
        {"(GMT-2:00)",
         {"America/Noronha", "Atlantic/South_Georgia", "Brazil/DeNoronha", "Etc/GMT+2"}},
        {"(GMT-1:00)",
         {"America/Scoresbysund", "Atlantic/Azores", "Atlantic/Cape_Verde", "Etc/GMT+1"}},
        {"(GMT0:00)",
         {"Africa/Abidjan", "Africa/Accra", "Africa/Bamako", "Africa/Banjul", "Africa/Bissau", "Africa/Casablanca", "Africa/Conakry", "Africa/Dakar", "Africa/El_Aaiun", "Africa/Freetown", "Africa/Lome", "Africa/Monrovia", "Africa/Nouakchott", "Africa/Ouagadougou", "Africa/Sao_Tome", "Africa/Timbuktu", "America/Danmarkshavn", "Antarctica/Troll", "Atlantic/Canary", "Atlantic/Faeroe", "Atlantic/Faroe", "Atlantic/Madeira", "Atlantic/Reykjavik", "Atlantic/St_Helena", "Eire", "Etc/GMT", "Etc/GMT+0", "Etc/GMT-0", "Etc/GMT0", "Etc/Greenwich", "Etc/UCT", "Etc/UTC", "Etc/Universal", "Etc/Zulu", "Europe/Belfast", "Europe/Dublin", "Europe/Guernsey", "Europe/Isle_of_Man", "Europe/Jersey", "Europe/Lisbon", "Europe/London", "GB", "GB-Eire", "GMT", "GMT0", "Greenwich", "Iceland", "Portugal", "UCT", "UTC", "Universal", "WET", "Zulu"}},
        {"(GMT+1:00)",
         {"Africa/Algiers", "Africa/Bangui", "Africa/Brazzaville", "Africa/Ceuta", "Africa/Douala", "Africa/Kinshasa", "Africa/Lagos", "Africa/Libreville", "Africa/Luanda", "Africa/Malabo", "Africa/Ndjamena", "Africa/Niamey", "Africa/Porto-Novo", "Africa/Tunis", "Africa/Windhoek", "Arctic/Longyearbyen", "Atlantic/Jan_Mayen", "CET", "ECT", "Etc/GMT-1", "Europe/Amsterdam", "Europe/Andorra", "Europe/Belgrade", "Europe/Berlin", "Europe/Bratislava", "Europe/Brussels", "Europe/Budapest", "Europe/Busingen", "Europe/Copenhagen", "Europe/Gibraltar", "Europe/Ljubljana", "Europe/Luxembourg", "Europe/Madrid", "Europe/Malta", "Europe/Monaco", "Europe/Oslo", "Europe/Paris", "Europe/Podgorica", "Europe/Prague", "Europe/Rome", "Europe/San_Marino", "Europe/Sarajevo", "Europe/Skopje", "Europe/Stockholm", "Europe/Tirane", "Europe/Vaduz", "Europe/Vatican", "Europe/Vienna", "Europe/Warsaw", "Europe/Zagreb", "Europe/Zurich", "MET", "Poland"}},
        {"(GMT+2:00)",
         {"ART", "Africa/Blantyre", "Africa/Bujumbura", "Africa/Cairo", "Africa/Gaborone", "Africa/Harare", "Africa/Johannesburg", "Africa/Kigali", "Africa/Lubumbashi", "Africa/Lusaka", "Africa/Maputo", "Africa/Maseru", "Africa/Mbabane", "Africa/Tripoli", "Asia/Amman", "Asia/Beirut", "Asia/Damascus", "Asia/Gaza", "Asia/Hebron", "Asia/Istanbul", "Asia/Jerusalem", "Asia/Nicosia", "Asia/Tel_Aviv", "CAT", "EET", "Egypt", "Etc/GMT-2", "Europe/Athens", "Europe/Bucharest", "Europe/Chisinau", "Europe/Helsinki", "Europe/Istanbul", "Europe/Kiev", "Europe/Mariehamn", "Europe/Nicosia", "Europe/Riga", "Europe/Sofia", "Europe/Tallinn", "Europe/Tiraspol", "Europe/Uzhgorod", "Europe/Vilnius", "Europe/Zaporozhye", "Israel", "Libya", "Turkey"}},
        {"(GMT+3:00)",
         {"Africa/Addis_Ababa", "Africa/Asmara", "Africa/Asmera", "Africa/Dar_es_Salaam", "Africa/Djibouti", "Africa/Juba", "Africa/Kampala", "Africa/Khartoum", "Africa/Mogadishu", "Africa/Nairobi", "Antarctica/Syowa", "Asia/Aden", "Asia/Baghdad", "Asia/Bahrain", "Asia/Kuwait", "Asia/Qatar", "Asia/Riyadh", "EAT", "Etc/GMT-3", "Europe/Kaliningrad", "Europe/Minsk", "Indian/Antananarivo", "Indian/Comoro", "Indian/Mayotte"}},
        {"(GMT+3:07)",
         {"Asia/Riyadh87", "Asia/Riyadh88", "Asia/Riyadh89", "Mideast/Riyadh87", "Mideast/Riyadh88", "Mideast/Riyadh89"}},
        {"(GMT+3:30)",
         {"Asia/Tehran", "Iran"}},
        {"(GMT+4:00)",
         {"Asia/Baku", "Asia/Dubai", "Asia/Muscat", "Asia/Tbilisi", "Asia/Yerevan", "Etc/GMT-4", "Europe/Moscow", "Europe/Samara", "Europe/Simferopol", "Europe/Volgograd", "Indian/Mahe", "Indian/Mauritius", "Indian/Reunion", "NET", "W-SU"}},
        {"(GMT+4:30)",
         {"Asia/Kabul"}},
        {"(GMT+5:00)",
         {"Antarctica/Mawson", "Asia/Aqtau", "Asia/Aqtobe", "Asia/Ashgabat", "Asia/Ashkhabad", "Asia/Dushanbe", "Asia/Karachi", "Asia/Oral", "Asia/Samarkand", "Asia/Tashkent", "Etc/GMT-5", "Indian/Kerguelen", "Indian/Maldives", "PLT"}},
        {"(GMT+5:30)",
         {"Asia/Calcutta", "Asia/Colombo", "Asia/Kolkata", "IST"}},
        {"(GMT+5:45)",
         {"Asia/Kathmandu", "Asia/Katmandu"}},
        {"(GMT+6:00)",
         {"Antarctica/Vostok", "Asia/Almaty", "Asia/Bishkek", "Asia/Dacca", "Asia/Dhaka", "Asia/Qyzylorda", "Asia/Thimbu", "Asia/Thimphu", "Asia/Yekaterinburg", "BST", "Etc/GMT-6", "Indian/Chagos"}},
        {"(GMT+6:30)",
         {"Asia/Rangoon", "Indian/Cocos"}},
        {"(GMT+7:00)",
         {"Antarctica/Davis", "Asia/Bangkok", "Asia/Ho_Chi_Minh", "Asia/Hovd", "Asia/Jakarta", "Asia/Novokuznetsk", "Asia/Novosibirsk", "Asia/Omsk", "Asia/Phnom_Penh", "Asia/Pontianak", "Asia/Saigon", "Asia/Vientiane", "Etc/GMT-7", "Indian/Christmas", "VST"}},
        {"(GMT+8:00)",
         {"Antarctica/Casey", "Asia/Brunei", "Asia/Choibalsan", "Asia/Chongqing", "Asia/Chungking", "Asia/Harbin", "Asia/Hong_Kong", "Asia/Kashgar", "Asia/Krasnoyarsk", "Asia/Kuala_Lumpur", "Asia/Kuching", "Asia/Macao", "Asia/Macau", "Asia/Makassar", "Asia/Manila", "Asia/Shanghai", "Asia/Singapore", "Asia/Taipei", "Asia/Ujung_Pandang", "Asia/Ulaanbaatar", "Asia/Ulan_Bator", "Asia/Urumqi", "Australia/Perth", "Australia/West", "CTT", "Etc/GMT-8", "Hongkong", "PRC", "Singapore"}},
        {"(GMT+8:45)",
         {"Australia/Eucla"}},
        {"(GMT+9:00)",
         {"Asia/Dili", "Asia/Irkutsk", "Asia/Jayapura", "Asia/Pyongyang", "Asia/Seoul", "Asia/Tokyo", "Etc/GMT-9", "JST", "Japan", "Pacific/Palau", "ROK"}},
        {"(GMT+9:30)",
         {"ACT", "Australia/Adelaide", "Australia/Broken_Hill", "Australia/Darwin", "Australia/North", "Australia/South", "Australia/Yancowinna"}},
        {"(GMT+10:00)",
         {"AET", "Antarctica/DumontDUrville", "Asia/Khandyga", "Asia/Yakutsk", "Australia/ACT", "Australia/Brisbane", "Australia/Canberra", "Australia/Currie", "Australia/Hobart", "Australia/Lindeman", "Australia/Melbourne", "Australia/NSW", "Australia/Queensland", "Australia/Sydney", "Australia/Tasmania", "Australia/Victoria", "Etc/GMT-10", "Pacific/Chuuk", "Pacific/Guam", "Pacific/Port_Moresby", "Pacific/Saipan", "Pacific/Truk", "Pacific/Yap"}},
        {"(GMT+10:30)",
         {"Australia/LHI", "Australia/Lord_Howe"}},
        {"(GMT+11:00)",
         {"Antarctica/Macquarie", "Asia/Sakhalin", "Asia/Ust-Nera", "Asia/Vladivostok", "Etc/GMT-11", "Pacific/Efate", "Pacific/Guadalcanal", "Pacific/Kosrae", "Pacific/Noumea", "Pacific/Pohnpei", "Pacific/Ponape", "SST"}},
        {"(GMT+11:30)",
         {"Pacific/Norfolk"}},
        {"(GMT+12:00)",
         {"Antarctica/McMurdo", "Antarctica/South_Pole", "Asia/Anadyr", "Asia/Kamchatka", "Asia/Magadan", "Etc/GMT-12", "Kwajalein", "NST", "NZ", "Pacific/Auckland", "Pacific/Fiji", "Pacific/Funafuti", "Pacific/Kwajalein", "Pacific/Majuro", "Pacific/Nauru", "Pacific/Tarawa", "Pacific/Wake", "Pacific/Wallis"}},
        {"(GMT+12:45)",
         {"NZ-CHAT", "Pacific/Chatham"}},
        {"(GMT+13:00)",
         {"Etc/GMT-13", "MIT", "Pacific/Apia", "Pacific/Enderbury", "Pacific/Fakaofo", "Pacific/Tongatapu"}},
        {"(GMT+14:00)",
         {"Etc/GMT-14", "Pacific/Kiritimati"}},
    };
    // The table is a local that goes away on return, so the texts are put together here as
    // independent strings and nothing in the list refers back to the table.
    QStringList items;
    // Room for the whole list at once, which avoids regrowing it on the way. This sets the
    // capacity and not the size: the list is still empty afterwards, and a wrong count would cost
    // time but not change the result.
    items.reserve(TimeZones::kCount);
    // By reference, since copying a group would also copy its vector of names.
    for (const ZoneGroup &group : groups) {
        // Appending in table order gives the positions: the first group's single name becomes item
        // 0, "(GMT-12:00) Etc/GMT+12", the second group fills 1 to 6, and the last name becomes
        // item 619, "(GMT+14:00) Pacific/Kiritimati". The one blank between label and name is part
        // of the stored text. Reading the table as Latin-1 is enough, as labels and names are
        // plain ASCII.
        for (const char *name : group.names)
            items << QLatin1String(group.label) + u' ' + QLatin1String(name);
    }
    // Catches a name added or lost in the table, in builds where Qt's assertions are active;
    // elsewhere the line does nothing. It compares the number alone, so two swapped names or a
    // changed spelling pass unnoticed, although they change what existing profiles mean just as
    // much.
    Q_ASSERT(items.size() == TimeZones::kCount);
    return items;
}

} // namespace

// Hands out a reference to the shared list, not a copy. It stays valid until the static objects
// are destroyed at program end, and being const it keeps callers from reordering or editing the
// texts that others rely on.
const QStringList &TimeZones::items()
{
    // Built on the first call and kept, so the 41 groups are set up and joined once. The language
    // guarantees that this initialisation runs a single time even when several threads arrive
    // together; the others wait for it to finish.
    static const QStringList list = buildItems();
    return list;
}

// Meant for positions that may lie outside the list, such as a number read from a file or -1 for
// no selection. Position 0 gives the first text and 619 the last, while -1 and 620 both give an
// empty text. A caller can tell the two cases apart by isEmpty, as no item in the table is empty.
QString TimeZones::item(int index)
{
    const QStringList &list = items();
    // Both limits are tested before at(), which doesn't accept a position outside the list: it
    // asserts in debug builds and is undefined otherwise. The limit is the list's real size rather
    // than kCount, so the access stays within bounds even if the two should differ.
    return index >= 0 && index < list.size() ? list.at(index) : QString();
}
