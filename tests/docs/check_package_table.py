"""Fails unless the package table of the build page names exactly the
packages that scripts/install-deps.sh installs.

    check_package_table.py INSTALL_DEPS_SH PAGE_MD

The table is the one under the heading "Debian packages"; the packages are
the backticked names in its first column.
"""
import re
import sys


def script_packages(path):
    text = open(path, encoding="utf-8").read()
    found = re.search(r"^packages=\((.*?)^\)", text, re.S | re.M)
    if not found:
        sys.exit(f"{path}: no packages=( ... ) list")
    names = set()
    for line in found.group(1).splitlines():
        names.update(line.split("#", 1)[0].split())
    return names


def table_packages(path):
    names = set()
    in_section = False
    for line in open(path, encoding="utf-8"):
        if line.startswith("#"):
            in_section = line.strip("# \n") == "Debian packages"
        elif in_section and line.startswith("| `"):
            names.update(re.findall(r"`([^`]+)`", line.split("|")[1]))
    if not names:
        sys.exit(f"{path}: no table under a heading \"Debian packages\"")
    return names


def main():
    installed = script_packages(sys.argv[1])
    listed = table_packages(sys.argv[2])
    problems = [f"installed by {sys.argv[1]} but not in the table: {p}" for p in sorted(installed - listed)]
    problems += [f"in the table but not installed by {sys.argv[1]}: {p}" for p in sorted(listed - installed)]
    for problem in problems:
        print(f"{sys.argv[2]}: {problem}")
    if problems:
        sys.exit(1)
    print(f"{sys.argv[2]}: the table names the {len(installed)} packages of the install script")


main()
