"""Fails when a command line that a page shows uses an option that the
command's own --help does not name.

    check_synopses.py SOURCE_DIR

The pages explain the commands with lines such as
`    tikvora-cli send [--dir FOLDER] [--failed | --needed]`; the options they
name are looked up in the command's section of docs/command-reference.md,
which test_command_reference keeps equal to what the programs print.
"""
import pathlib
import re
import sys


def help_options(reference):
    """The options each command's --help names, by command."""
    options = {}
    command = None
    for line in reference.read_text(encoding="utf-8").splitlines():
        heading = re.match(r"## (\S+)(?: (\S+))?$", line)
        if heading:
            command = heading.group(2) or heading.group(1)
            options[command] = set()
        elif command:
            options[command].update(re.findall(r"--[a-z][a-z-]*", line))
    return options


def main():
    root = pathlib.Path(sys.argv[1])
    known = help_options(root / "docs" / "command-reference.md")
    pages = [root / "README.md", *sorted((root / "docs").glob("*.md"))]
    problems = []
    lines = 0
    for page in pages:
        if page.name == "command-reference.md":
            continue
        for number, line in enumerate(page.read_text(encoding="utf-8").splitlines(), 1):
            shown = re.match(r"    (?:\$ )?(?:\S*/)?(tikvora-cli|Tikvora)\b(.*)", line)
            if not shown:
                continue
            words = shown.group(2).split("#", 1)[0].split()
            command = shown.group(1)
            if command == "tikvora-cli" and words and re.fullmatch(r"[a-z][a-z-]*", words[0]):
                command = words[0]
            if command not in known:
                problems.append(f"{page.relative_to(root)}:{number}: no such command: {command}")
                continue
            lines += 1
            for option in re.findall(r"--[a-z][a-z-]*", " ".join(words)):
                if option not in known[command] and option not in ("--help", "--version"):
                    problems.append(f"{page.relative_to(root)}:{number}: {command} --help names no {option}")
    for problem in problems:
        print(problem)
    if problems:
        sys.exit(1)
    print(f"{lines} command lines in the documents, each with options that its --help names")


main()
