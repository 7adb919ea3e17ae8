#!/usr/bin/env bash
# debian/changelog's top entry is the version the build has (the CMake project's): the Debian
# packages say what the programs say of themselves. A native package's version is that version
# whole; a revision after a dash is the packaging's own.
set -euo pipefail
changelog=$1
version=$2

top=$(sed -n '1s/^[a-z0-9.+-]* (\([^)]*\)).*/\1/p' "$changelog")
[ -n "$top" ] || { echo "changelog_version: no version on the first line of $changelog" >&2; exit 1; }
if [ "${top%-*}" != "$version" ]; then
  echo "changelog_version: $changelog's top entry is $top, the build's version $version;" \
    "add an entry for $version (dch -v $version)" >&2
  exit 1
fi
