#!/usr/bin/env python3
"""Every link between the project's documents leads somewhere.

   python3 links.py <source folder>

In every Markdown file of the tree, each relative link (text, picture) must name a file or folder
that exists and, with a #fragment, a heading of that Markdown file (its anchor as GitHub makes it);
in every other file of the tree, each mention of a Markdown file with a fragment (README.md#run-it)
must name a heading of it too. Build folders, node_modules and git's own files are not the tree's,
and the files of tests/docs/ are not looked in for mentions: their cases name documents that do not
exist.
"""
import functools
import os
import re
import sys

SKIPPED_FOLDERS = {".git", "node_modules", "__pycache__", ".cache", "dist"}
TEXT_SUFFIXES = {".cpp", ".h", ".cmake", ".txt", ".in", ".sh", ".py", ".mjs", ".js", ".html", ".json", ".xml"}
LINK = re.compile(r"\]\(([^()\s]+)(?:\s+\"[^\"]*\")?\)")
MENTION = re.compile(r"([\w./-]+\.md)#([\w-]+)")


def files_of(root):
    for folder, folders, names in os.walk(root):
        folders[:] = sorted(
            name for name in folders
            if name not in SKIPPED_FOLDERS and not (folder == root and name.startswith("build")))
        for name in sorted(names):
            yield os.path.join(folder, name)


def outside_code(text):
    """The lines of a Markdown text outside its fenced code blocks, with inline code taken out."""
    fenced = False
    for number, line in enumerate(text.split("\n"), 1):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if not fenced:
            yield number, re.sub(r"`[^`]*`", "", line)


@functools.cache
def anchors(path):
    """The anchors of a Markdown file's headings, as GitHub makes them."""
    found = set()
    seen = {}
    with open(path, encoding="utf-8") as file:
        text = file.read()
    fenced = False
    for line in text.split("\n"):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        heading = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if fenced or not heading:
            continue
        title = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading.group(1))
        anchor = re.sub(r"[^\w\- ]", "", title.lower()).replace(" ", "-")
        count = seen.get(anchor, 0)
        seen[anchor] = count + 1
        found.add(anchor if count == 0 else f"{anchor}-{count}")
    return found


def check_target(path, shown, fragment, where, problems):
    """A problem when the file or folder at path (shown as shown) is missing or lacks the heading."""
    if not os.path.exists(path):
        problems.append(f"{where}: {shown} does not exist")
    elif fragment and path.endswith(".md") and fragment not in anchors(path):
        problems.append(f"{where}: {shown} has no heading #{fragment}")


def main():
    root = os.path.abspath(sys.argv[1])
    problems = []
    documents = 0
    for path in files_of(root):
        name = os.path.relpath(path, root)
        if path.endswith(".md"):
            documents += 1
            with open(path, encoding="utf-8") as file:
                text = file.read()
            for number, line in outside_code(text):
                for link in LINK.findall(line):
                    if re.match(r"^[a-z][a-z0-9+.-]*:", link):
                        continue  # https:, mailto: and the like
                    target, _, fragment = link.partition("#")
                    resolved = os.path.normpath(os.path.join(os.path.dirname(path), target)) if target else path
                    check_target(resolved, target or name, fragment, f"{name}:{number}", problems)
        elif name.startswith(os.path.join("tests", "docs", "")):
            continue  # the checks' own cases mention documents that do not exist
        elif os.path.splitext(path)[1] in TEXT_SUFFIXES or os.path.basename(path) == "run":
            try:
                with open(path, encoding="utf-8") as file:
                    lines = file.read().split("\n")
            except UnicodeDecodeError:
                continue
            for number, line in enumerate(lines, 1):
                for target, fragment in MENTION.findall(line):
                    # A mention names its file from the root, or from the mentioning file's folder.
                    resolved = os.path.join(root, target)
                    if not os.path.exists(resolved):
                        resolved = os.path.normpath(os.path.join(os.path.dirname(path), target))
                    check_target(resolved, target, fragment, f"{name}:{number}", problems)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} broken links")
        return 1
    print(f"The links of {documents} Markdown files lead somewhere")
    return 0


if __name__ == "__main__":
    sys.exit(main())
