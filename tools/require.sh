# Sourced by the build scripts: names the Debian package of each tool or
# library a fresh machine lacks, before a build fails on it less clearly.
require_command() { # command package
    command -v "$1" >/dev/null 2>&1 && return 0
    echo "facture: '$1' is missing: install the Debian package $2 (apt-get install $2)" >&2
    exit 1
}

require_file() { # file package
    [ -e "$1" ] && return 0
    echo "facture: $1 is missing: install the Debian package $2 (apt-get install $2)" >&2
    exit 1
}

require_build_tools() {
    require_command cmake cmake
    require_command g++ g++
}
