#!/usr/bin/env python3
"""Writes the delivered interface text files data/TikvoraText.ini (Slovak) and
data/TikvoraText.en.ini (English): section MAIN, keys T0 to T199, Windows-1250,
CR LF. Edit the texts here and run the script again; the files are the
program's, this is their one source.

    make-text-files.py [FOLDER]

writes both files into FOLDER instead of data/ (a test compares what it
writes there with the delivered files)."""

import sys
from pathlib import Path

SLOVAK = {
    0: "Zelkor - Tikvora",
    1: "&Koniec",
    2: "Ukončenie programu",
    3: "&Pridať",
    4: "Pridať|Pridanie novej položky do zoznamu",
    5: "&Odstrániť",
    6: "Odstrániť|Odstránenie položky zo zoznamu",
    7: "&Upraviť",
    8: "Upraviť|Úprava existujúceho záznamu",
    9: "&Vybrať všetko",
    10: "Vybrať všetky položky zo zoznamu",
    11: "&Zrušiť výber",
    12: "Zrušiť predchádzajúci výber",
    13: "Zo&braziť log...",
    14: "Log file|Zobraziť logovací súbor",
    15: "&Sprievodca",
    16: "Obsah|Príručka ovládania sw",
    17: "&O programe",
    18: "O programe",
    19: "&Komunikácia",
    20: "Komunikácia|Nastavenie komunikačného portu pre pripojenie modemu",
    21: "&Profil...",
    22: "Profil|Nastavenie parametrov činnosti zariadenia",
    23: "&Odoslať",
    24: "Odoslať nastavenie|Odoslanie celkového nastavenia zariadenia",
    25: "Zoznam",
    26: "Úpravy",
    27: "Nastavenie",
    28: "Pomoc",
    29: "IP adresa",
    30: "Popis - umiestnenie",
    31: "Profil",
    32: "Stav",
    33: "Naozaj odstrániť vybranú položku zo zoznamu?",
    34: "Potvrdenie",
    35: "Nastavenie času",
    36: "Čas:",
    37: "Dĺžka:",
    38: "Prestávka",
    40: "Nastavenie",
    41: "Port:",
    42: "Zrušiť",
    43: "LOG súbor",
    44: "Záznam",
    45: "IP adresa:",
    46: "Popis - umiestnenie:",
    47: "Profil:",
    48: "Zrušiť",
    59: "Čas",
    60: "Dĺžka",
    61: "Druh",
    62: "Nahradiť profil predvolenými hodnotami?",
    63: "Zmena",
    # The label adds a blank after this text itself; the blank that ends the
    # window's design text would not survive the INI reader anyway.
    64: "Jasová krivka =",
    65: "Časový plán prestávok a zmien:",
    66: "Sound Alarm (Siren) Settings:",
    67: "Začiatork prestávky",
    68: "Koniec prestávky",
    69: "Pracovná zmena",
    70: "Hlasitosť:",
    71: "Time Server:",
    72: "DST",
    73: "Nový",
    74: "Začiatok prenosu",
    75: "Adresa:",
    76: "Chyba spojenia",
    77: "Nastavenie odoslané",
    78: "Koniec prenosu",
    79: "Počet pokusov:",
    80: ", chýb:",
    81: "Brightness Settings:",
    82: "Synchronization Settings:",
    # Reports that say why a clock of a run was not configured.
    83: "Neznámy profil",
    84: "Profil sa nedá načítať",
    85: "Chybná adresa",
    86: "Nastavenie sa nepodarilo odoslať",
    87: "Protokol prenosu sa nedá zapísať",
    # Export and import of the device list, backup and restore of the set-up.
    130: "&Export...",
    131: "Export|Uloženie zoznamu do súboru CSV",
    132: "&Import...",
    133: "Import|Načítanie zoznamu zo súboru CSV",
    134: "&Záloha...",
    135: "Záloha|Uloženie zoznamu, profilov a nastavení do súboru ZIP",
    136: "O&bnoviť zo zálohy...",
    137: "Obnoviť zo zálohy|Nahradenie zoznamu, profilov a nastavení zo súboru ZIP",
    138: "Nahradiť zoznam? Nie = pridať na koniec",
    139: "Súbory CSV (*.csv)",
    140: "Zálohy ZIP (*.zip)",
    141: "Súbor sa nedá importovať, zoznam sa nezmenil:",
    142: "Riadok",
    143: "Prvý riadok nie je hlavička mark;address;description;profile;status",
    144: "Počet polí nie je 5",
    145: "Chybné úvodzovky",
    146: "Zálohu nie je možné obnoviť, nič sa nezmenilo:",
    147: "Zálohu sa nepodarilo uložiť:",
    148: "Obnova zo zálohy zlyhala:",
    149: "Predchádzajúce nastavenie je uložené v",
    # Start-up refused: another program works on the same folder.
    150: "Priečinok programu už používa iný spustený program Tikvora.",
}
SLOVAK.update({48 + k: f"Profil {k}" for k in range(1, 11)})

ENGLISH = {
    0: "Zelkor - Tikvora",
    1: "E&xit",
    2: "Exit the program",
    3: "&Add",
    4: "Add|Add a new item to the list",
    5: "&Remove",
    6: "Remove|Remove the item from the list",
    7: "&Edit",
    8: "Edit|Edit an existing record",
    9: "Select &all",
    10: "Select all items in the list",
    11: "&Clear selection",
    12: "Clear the previous selection",
    13: "Show &log...",
    14: "Log file|Show the log file",
    15: "&Guide",
    16: "Contents|Operating manual",
    17: "A&bout",
    18: "About the program",
    19: "&Communication",
    20: "Communication|Set the communication port for connecting to the clocks",
    21: "&Profile...",
    22: "Profile|Set the operating parameters of the clocks",
    23: "&Send",
    24: "Send settings|Send the complete settings to the clocks",
    25: "List",
    26: "Edit",
    27: "Settings",
    28: "Help",
    29: "IP address",
    30: "Description - location",
    31: "Profile",
    32: "Status",
    33: "Really remove the selected item from the list?",
    34: "Confirmation",
    35: "Set time",
    36: "Time:",
    37: "Length:",
    38: "Break",
    40: "Settings",
    41: "Port:",
    42: "Cancel",
    43: "LOG file",
    44: "Record",
    45: "IP address:",
    46: "Description - location:",
    47: "Profile:",
    48: "Cancel",
    59: "Time",
    60: "Length",
    61: "Kind",
    62: "Replace the profile with the default values?",
    63: "Shift",
    64: "Brightness curve =",
    65: "Schedule of breaks and shifts:",
    66: "Sound Alarm (Siren) Settings:",
    67: "Break start",
    68: "Break end",
    69: "Shift change",
    70: "Volume:",
    71: "Time Server:",
    72: "DST",
    73: "New",
    74: "Transfer started",
    75: "Address:",
    76: "Connection failed",
    77: "Settings sent",
    78: "Transfer finished",
    79: "Attempts:",
    80: ", failures:",
    81: "Brightness Settings:",
    82: "Synchronization Settings:",
    83: "Unknown profile",
    84: "The profile cannot be loaded",
    85: "Bad address",
    86: "Settings not sent",
    87: "The transfer log cannot be written",
    130: "&Export...",
    131: "Export|Save the list as a CSV file",
    132: "&Import...",
    133: "Import|Load the list from a CSV file",
    134: "&Backup...",
    135: "Backup|Save the list, the profiles and the settings in a ZIP file",
    136: "&Restore from backup...",
    137: "Restore from backup|Replace the list, the profiles and the settings from a ZIP file",
    138: "Replace the list? No = add at the end",
    139: "CSV files (*.csv)",
    140: "ZIP backups (*.zip)",
    141: "The file cannot be imported; the list is unchanged:",
    142: "Line",
    143: "The first line is not the header mark;address;description;profile;status",
    144: "The number of fields is not 5",
    145: "Unbalanced quotes",
    146: "The backup cannot be restored; nothing was changed:",
    147: "The backup could not be written:",
    148: "The restore failed:",
    149: "The previous set-up was saved in",
    150: "Another running Tikvora program is already using the program folder.",
}
ENGLISH.update({48 + k: f"Profile {k}" for k in range(1, 11)})

# TextTable::kEntryCount
ENTRY_COUNT = 200

HEADER = [
    "; Tikvora interface texts: section MAIN, keys T0 to T199.",
    "; Windows-1250 (Central European) encoding. Edit with care: a key that is",
    "; missing or empty shows no text. Changes take effect at the next start.",
]


def write(path: Path, texts: dict[int, str]) -> None:
    for k, text in texts.items():
        assert 0 <= k < ENTRY_COUNT, k
        assert text == text.strip(), f"T{k} has blanks at its ends"
    for k in (33, 34, 62, 138):
        assert len(texts[k]) <= 49, f"T{k} is longer than 49 characters"
    lines = HEADER + ["", "[MAIN]"] + [f"T{k}={texts.get(k, '')}" for k in range(ENTRY_COUNT)]
    path.write_bytes("".join(line + "\r\n" for line in lines).encode("cp1250"))


if __name__ == "__main__":
    if len(sys.argv) > 2:
        sys.exit("usage: make-text-files.py [FOLDER]")
    if len(sys.argv) == 2:
        data = Path(sys.argv[1])
    else:
        data = Path(__file__).resolve().parent.parent / "data"
    write(data / "TikvoraText.ini", SLOVAK)
    write(data / "TikvoraText.en.ini", ENGLISH)
