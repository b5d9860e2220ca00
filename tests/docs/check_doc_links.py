"""Fails when a relative link or picture of README.md, CONTRIBUTING.md or a
page of docs/ leads to no file.

    check_doc_links.py SOURCE_DIR
"""
import pathlib
import re
import sys

# [text](target) and ![alt](target); a target may end in a "#part".
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")


def main():
    root = pathlib.Path(sys.argv[1])
    pages = [root / "README.md", root / "CONTRIBUTING.md", *sorted((root / "docs").glob("*.md"))]
    problems = []
    links = 0
    for page in pages:
        in_code = False
        for number, line in enumerate(page.read_text(encoding="utf-8").splitlines(), 1):
            if line.startswith("```"):
                in_code = not in_code
            if in_code or line.startswith("    "):
                continue
            for target in LINK.findall(line):
                if re.match(r"[a-z]+:", target) or target.startswith("#"):
                    continue
                links += 1
                path = target.split("#", 1)[0]
                if not (page.parent / path).exists():
                    problems.append(f"{page.relative_to(root)}:{number}: no such file: {target}")
    for problem in problems:
        print(problem)
    if problems:
        sys.exit(1)
    print(f"{links} links in {len(pages)} documents, each to a file that exists")


main()
