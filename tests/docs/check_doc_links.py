"""Fails when a relative link or picture of README.md, CONTRIBUTING.md or a
page of docs/ leads to no file, or to a heading that its page lacks, and
when a page of docs/ is missing from the index, docs/README.md.

    check_doc_links.py SOURCE_DIR
"""
import pathlib
import re
import sys

# [text](target) and ![alt](target); a target may end in a "#part".
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")


def anchors(page):
    """The anchors of a page's headings, as GitHub makes them."""
    found = set()
    in_code = False
    for line in page.read_text(encoding="utf-8").splitlines():
        if line.startswith("```"):
            in_code = not in_code
        if not in_code and line.startswith("#"):
            title = line.lstrip("#").strip().lower()
            found.add(re.sub(r"[^\w\- ]", "", title).replace(" ", "-"))
    return found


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
                path, _, part = target.partition("#")
                linked = page.parent / path
                if not linked.exists():
                    problems.append(f"{page.relative_to(root)}:{number}: no such file: {target}")
                elif part and linked.suffix == ".md" and part not in anchors(linked):
                    problems.append(f"{page.relative_to(root)}:{number}: no such heading: {target}")
    index = root / "docs" / "README.md"
    listed = {target.split("#", 1)[0] for target in LINK.findall(index.read_text(encoding="utf-8"))}
    for page in pages:
        if page.parent == index.parent and page != index and page.name not in listed:
            problems.append(f"{index.relative_to(root)}: the index lacks {page.name}")
    for problem in problems:
        print(problem)
    if problems:
        sys.exit(1)
    print(f"{links} links in {len(pages)} documents, each to a file and heading that exist")


main()
