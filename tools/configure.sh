# Sourced by the build scripts: configures a build directory, and remakes
# it from nothing when its configuration no longer fits. CMake resets a
# cache whose compiler has changed (another PATH, another clang++) and
# then goes on without the options it was given, and it refuses a cache
# made for another source directory or generator: such a directory is
# removed and configured afresh, once.

# The messages by which CMake says that a build directory no longer fits.
FACTURE_CACHE_PERIME='You have changed variables that require your cache to be deleted'
FACTURE_CACHE_PERIME+='|does not match the source .* used to generate cache'
FACTURE_CACHE_PERIME+='|Does not match the generator used previously'

configure_build() { # build-directory cmake-argument...: prints CMake's output
    local dossier=$1 sortie statut=0
    shift
    sortie=$(cmake "$@" 2>&1) || statut=$?
    if [[ -f $dossier/CMakeCache.txt ]] && grep -qE "$FACTURE_CACHE_PERIME" <<<"$sortie"; then
        echo "facture: $dossier no longer fits its configuration; remade from nothing"
        rm -rf "$dossier"
        statut=0
        sortie=$(cmake "$@" 2>&1) || statut=$?
    fi
    printf '%s\n' "$sortie"
    return "$statut"
}

configure_preset() { # preset [build-directory]: the preset's directory by default
    if [[ -n ${2:-} ]]; then
        configure_build "$2" --preset "$1" -B "$2"
    else
        configure_build "build/$1" --preset "$1"
    fi
}
