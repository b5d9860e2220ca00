#!/usr/bin/env python3
"""Writes everything that the catalogue of interface texts
(data/texts/catalogue.tsv) decides, so that an entry is one row there:

    SOURCES/texts/TextEntry.h         the entries' names (enum TextEntry)
    SOURCES/platform/PlatformText.h   the platform's own entries (enum PlatformText)
    SOURCES/platform/BuiltInTexts.inc the Slovak wording compiled into the program,
                                      with each entry's origin
    DATA/TikvoraText.ini              the delivered Slovak text file
    DATA/TikvoraText.en.ini           the delivered English text file

The text files hold section MAIN, keys T0 to T499, in Windows-1250 with CR LF.
The build runs this script (src/texts/CMakeLists.txt); none of its outputs is
kept in the repository.

    make-text-files.py CATALOGUE SOURCES DATA"""

import sys
from dataclasses import dataclass
from pathlib import Path

# TextTable::kEntryCount: the keys T0 to T499 of a text file.
ENTRY_COUNT = 500
# The original program's file holds T0 to T99.
ORIGINAL_COUNT = 100

KINDS = ("original", "own", "platform", "alias")

# The yes/no boxes hold these in 50-character buffers.
SHORT_ENTRIES = ("RemoveQuestion", "QuestionTitle", "NewProfileQuestion", "ImportReplaceQuestion")
SHORT_LIMIT = 49

INI_HEADER = [
    "; Tikvora interface texts: section MAIN, keys T0 to T499.",
    "; Windows-1250 (Central European) encoding. Edit with care: a key of T0 to",
    "; T82 that is missing or empty shows no text; from T83 on, the program's own",
    "; wording. Changes take effect at the next start.",
]

GENERATED = "Written by scripts/make-text-files.py from data/texts/catalogue.tsv at build time: edit the catalogue."


class CatalogueError(Exception):
    pass


@dataclass
class Entry:
    number: int
    name: str  # "" when the entry has no name of its own
    kind: str
    slovak: str
    english: str
    note: str
    comments: list[str]  # the "#" lines above it, without the "# "
    line: int


def read_catalogue(path: Path) -> list[Entry]:
    entries: list[Entry] = []
    comments: list[str] = []
    for line_number, raw in enumerate(path.read_text(encoding="utf-8").split("\n"), start=1):
        line = raw.rstrip("\r")

        def fail(reason: str) -> None:
            raise CatalogueError(f"{path}:{line_number}: {reason}")

        if line.startswith("##"):
            continue
        if line.startswith("#"):
            comments.append(line[1:].strip())
            continue
        if not line.strip():
            if comments:
                comments.append("")
            continue
        fields = line.split("\t")
        if len(fields) < 3 or len(fields) > 6:
            fail("a row is number, name, kind, Slovak, English and an optional note, separated by tabs")
        fields += [""] * (6 - len(fields))
        key, name, kind, slovak, english, note = fields
        if not key.startswith("T") or not key[1:].isdigit() or (len(key) > 2 and key[1] == "0"):
            fail(f'"{key}" is not a key T0 to T{ENTRY_COUNT - 1}')
        number = int(key[1:])
        if number >= ENTRY_COUNT:
            fail(f"{key} is above T{ENTRY_COUNT - 1}")
        if kind not in KINDS:
            fail(f'kind "{kind}" is none of {", ".join(KINDS)}')
        if name == "-":
            name = ""
        elif not name.isidentifier() or not name[0].isupper():
            fail(f'"{name}" is not a name (a capital letter, then letters and digits) or "-"')
        for text in (slovak, english):
            if text != text.strip():
                fail(f"{key} has blanks at the ends of a text")
        if kind == "alias":
            if not name or slovak or english:
                fail("an alias has a name and no texts")
        elif bool(slovak) != bool(english):
            fail(f"{key} has a text in one language only")
        elif name and not slovak and kind != "original":
            fail(f"{name} has no text: an entry of the program's own is worded")
        if kind == "original" and number >= ORIGINAL_COUNT:
            fail(f"the original program's entries are T0 to T{ORIGINAL_COUNT - 1}")
        while comments and not comments[-1]:
            comments.pop()
        entries.append(Entry(number, name, kind, slovak, english, note, comments, line_number))
        comments = []

    names: dict[str, int] = {}
    numbers: dict[int, Entry] = {}
    for entry in entries:
        if entry.name in names:
            raise CatalogueError(f"{path}:{entry.line}: {entry.name} is already the name of row {names[entry.name]}")
        if entry.name:
            names[entry.name] = entry.line
        if entry.kind == "alias":
            if entry.number not in numbers:
                raise CatalogueError(f"{path}:{entry.line}: an alias names an entry of a row above it")
            continue
        if entry.number in numbers:
            raise CatalogueError(f"{path}:{entry.line}: T{entry.number} is already row {numbers[entry.number].line}")
        if numbers and entry.number < max(numbers):
            raise CatalogueError(f"{path}:{entry.line}: the rows are in the order of their numbers")
        numbers[entry.number] = entry
    for name in SHORT_ENTRIES:
        entry = next((e for e in entries if e.name == name), None)
        if entry is None:
            raise CatalogueError(f"{path}: the catalogue has no {name}")
        for text in (entry.slovak, entry.english):
            if len(text) > SHORT_LIMIT:
                raise CatalogueError(f"{path}:{entry.line}: {name} is longer than {SHORT_LIMIT} characters")
    return entries


def c_string(text: str) -> str:
    """A C++ string literal of the text in UTF-8; octal escapes, which take
    at most three digits, so that a digit after one stays a digit."""
    out = []
    for ch in text:
        if ch in '"\\':
            out.append("\\" + ch)
        elif ord(ch) < 0x20 or ord(ch) == 0x7F:
            out.append(f"\\{ord(ch):03o}")
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def write_if_changed(path: Path, data: bytes) -> None:
    """Leaves a file that already holds the bytes alone, so that what
    includes it is not compiled again."""
    path.parent.mkdir(parents=True, exist_ok=True)
    if path.exists() and path.read_bytes() == data:
        return
    path.write_bytes(data)


def enum_lines(entries: list[Entry]) -> list[str]:
    lines: list[str] = []
    for entry in entries:
        if not entry.name:
            continue
        if entry.comments:
            if lines:
                lines.append("")
            lines += [f"    // {c}".rstrip() for c in entry.comments]
        note = f" // {entry.note}" if entry.note else ""
        lines.append(f"    {entry.name} = {entry.number},{note}")
    return lines


def write_enum(path: Path, enum: str, about: list[str], entries: list[Entry], after: list[str]) -> None:
    lines = ["#pragma once", "", f"// {GENERATED}", "//"]
    lines += [f"// {a}" for a in about]
    lines += [f"enum {enum} : int", "{"] + enum_lines(entries) + ["};"] + after
    write_if_changed(path, "".join(line + "\n" for line in lines).encode("utf-8"))


def write_built_in(path: Path, entries: list[Entry]) -> None:
    lines = [
        f"// {GENERATED}",
        "// The Slovak wording compiled into the program, one {entry, origin, text}",
        "// a line, for every entry of the catalogue.",
    ]
    for entry in entries:
        if entry.kind == "alias":
            continue
        origin = "TextOrigin::Original" if entry.kind == "original" else "TextOrigin::Own"
        lines.append(f"{{{entry.number}, {origin}, {c_string(entry.slovak)}}},")
    write_if_changed(path, "".join(line + "\n" for line in lines).encode("utf-8"))


def write_ini(path: Path, texts: dict[int, str]) -> None:
    lines = INI_HEADER + ["", "[MAIN]"] + [f"T{k}={texts.get(k, '')}" for k in range(ENTRY_COUNT)]
    try:
        data = "".join(line + "\r\n" for line in lines).encode("cp1250")
    except UnicodeEncodeError as error:
        raise CatalogueError(f"{path.name}: a text holds a character that Windows-1250 lacks: {error}") from error
    write_if_changed(path, data)


def generate(catalogue: Path, sources: Path, data: Path) -> None:
    entries = read_catalogue(catalogue)
    texts = [e for e in entries if e.kind != "platform" and not (e.kind == "alias" and is_platform(entries, e))]
    platform = [e for e in entries if e.kind == "platform" or (e.kind == "alias" and is_platform(entries, e))]
    write_enum(
        sources / "texts" / "TextEntry.h",
        "TextEntry",
        [
            "The entries of the text table (key \"T\" + number of section \"MAIN\" of",
            "TikvoraText.ini). Every window and report takes its wording from the",
            "entry named here, never from a literal. The platform's own entries are",
            "named in platform/PlatformText.h.",
        ],
        texts,
        [],
    )
    write_enum(
        sources / "platform" / "PlatformText.h",
        "PlatformText",
        [
            "The text-table entries of the platform's messages: this layer cannot",
            "see texts/TextEntry.h, and names them here.",
        ],
        platform,
        [
            "",
            f"// The keys T0 to T{ENTRY_COUNT - 1} of a text file.",
            f"constexpr int kTextEntryCount = {ENTRY_COUNT};",
            f"// The original program's text file holds T0 to T{ORIGINAL_COUNT - 1}.",
            f"constexpr int kOriginalTextEntryCount = {ORIGINAL_COUNT};",
        ],
    )
    write_built_in(sources / "platform" / "BuiltInTexts.inc", entries)
    worded = [e for e in entries if e.kind != "alias"]
    write_ini(data / "TikvoraText.ini", {e.number: e.slovak for e in worded})
    write_ini(data / "TikvoraText.en.ini", {e.number: e.english for e in worded})


def is_platform(entries: list[Entry], alias: Entry) -> bool:
    return any(e.number == alias.number and e.kind == "platform" for e in entries)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: make-text-files.py CATALOGUE SOURCES DATA")
    try:
        generate(Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3]))
    except CatalogueError as error:
        sys.exit(f"make-text-files.py: {error}")
