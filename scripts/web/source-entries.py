#!/usr/bin/env python3
"""Prints deb822 source entries for the Debian archive this machine already
installs binary packages from, read from the system's own apt sources, so
the web build can fetch source packages without naming any host itself."""

import glob
import sys

SOURCES_DIR = "/etc/apt/sources.list.d"


def deb822_stanzas(text):
    stanza = {}
    key = None
    for line in text.splitlines():
        if line.startswith("#"):
            continue
        if not line.strip():
            if stanza:
                yield stanza
            stanza, key = {}, None
        elif line[0].isspace() and key:
            stanza[key] += " " + line.strip()
        elif ":" in line:
            key, value = line.split(":", 1)
            stanza[key.strip()] = value.strip()
    if stanza:
        yield stanza


def one_line_entries(text):
    for line in text.splitlines():
        words = line.split("#", 1)[0].split()
        if len(words) < 3 or words[0] != "deb":
            continue
        options = {}
        if words[1].startswith("["):
            while not words[1].endswith("]"):
                words[1] += " " + words.pop(2)
            for option in words.pop(1).strip("[]").split():
                name, _, value = option.partition("=")
                options[name] = value
        yield {"Types": "deb", "URIs": words[1], "Suites": words[2],
               "Components": " ".join(words[3:]), "Signed-By": options.get("signed-by", "")}


def system_entries():
    for path in sorted(glob.glob(SOURCES_DIR + "/*.sources")):
        with open(path, encoding="utf-8") as f:
            yield from deb822_stanzas(f.read())
    for path in ["/etc/apt/sources.list"] + sorted(glob.glob(SOURCES_DIR + "/*.list")):
        try:
            with open(path, encoding="utf-8") as f:
                yield from one_line_entries(f.read())
        except FileNotFoundError:
            pass


def is_debian_archive(entry):
    # Only Debian's own archive serves the source packages the recipe uses;
    # other repositories (a vendor's tools) may hold no sources at all.
    keyring = entry.get("Signed-By", "")
    return "debian-archive-keyring" in keyring or (not keyring and "/debian" in entry.get("URIs", ""))


def main():
    # With --suite NAME: only the main archive, at that suite, for a package
    # whose files the configured release no longer serves.
    suite = sys.argv[2] if len(sys.argv) == 3 and sys.argv[1] == "--suite" else None
    printed = 0
    for entry in system_entries():
        if "deb" not in entry.get("Types", "").split() or entry.get("Enabled", "yes") == "no":
            continue
        if not is_debian_archive(entry):
            continue
        if suite:
            if printed:
                break
            entry = dict(entry, Suites=suite)
        print("Types: deb-src")
        for key in ("URIs", "Suites", "Components", "Signed-By"):
            if entry.get(key):
                print(f"{key}: {entry[key]}")
        print()
        printed += 1
    if printed == 0:
        sys.exit("source-entries: no Debian archive in the system's apt sources")


if __name__ == "__main__":
    main()
