# Sourced by the build scripts: checks, before anything is built, that every
# Debian package the script needs is installed, and names each one that is
# missing with its install line. As root (a fresh machine or CI) the missing
# packages are then installed with apt-get; anyone else installs them.

# One probe per package: a command on the PATH or a file that the package
# installs.
declare -A FACTURE_SONDES=(
    [cmake]=cmd:cmake
    [make]=cmd:make
    [g++]=cmd:g++
    [git]=cmd:git
    [libgtest-dev]=file:/usr/include/gtest/gtest.h
    [libgmp-dev]=glob:/usr/include/*/gmp.h
    [clang]=cmd:clang++
    [libclang-rt-14-dev]=glob:/usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a
    [clang-format]=cmd:clang-format
    [clang-tidy]=cmd:clang-tidy
    [valgrind]=cmd:valgrind
    [strace]=file:/usr/bin/strace
    [dpkg-dev]=cmd:dpkg-shlibdeps
    [binutils]=cmd:readelf
    [lintian]=cmd:lintian
    [devscripts]=cmd:hardening-check
    [hyperfine]=cmd:hyperfine
    [time]=file:/usr/bin/time
    [jq]=cmd:jq
    [gcovr]=cmd:gcovr
    [sshfs]=cmd:sshfs
    [openssh-sftp-server]=file:/usr/lib/openssh/sftp-server
    [socat]=cmd:socat
    [python3]=cmd:python3
    [pkgconf]=cmd:pkg-config
    [libcairo2-dev]=file:/usr/include/cairo/cairo-pdf.h
    [libpango1.0-dev]=file:/usr/include/pango-1.0/pango/pangocairo.h
    [fonts-dejavu-core]=file:/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
    [fonts-droid-fallback]=file:/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf
    [fonts-freefont-ttf]=file:/usr/share/fonts/truetype/freefont/FreeSans.ttf
    [qpdf]=cmd:qpdf
    [poppler-utils]=cmd:pdftotext
    [mupdf-tools]=cmd:mutool
    [python3-debian]=file:/usr/lib/python3/dist-packages/debian/copyright.py
    [libc-l10n]=file:/usr/share/locale/fr/LC_MESSAGES/libc.mo
    [enscript]=cmd:enscript
    [ghostscript]=cmd:ps2pdf
    [libxml2-utils]=cmd:xmllint
    [libsaxonhe-java]=file:/usr/share/java/Saxon-HE.jar
    [default-jre-headless]=cmd:java
)

present() { # package
    local sonde=${FACTURE_SONDES[$1]}
    case $sonde in
    cmd:*) command -v "${sonde#cmd:}" >/dev/null 2>&1 ;;
    file:*) [ -e "${sonde#file:}" ] ;;
    glob:*) compgen -G "${sonde#glob:}" >/dev/null ;;
    esac
}

require_packages() { # package...
    local manquants=() paquet
    for paquet in "$@"; do
        present "$paquet" || manquants+=("$paquet")
    done
    ((${#manquants[@]} == 0)) && return 0
    for paquet in "${manquants[@]}"; do
        echo "facture: the Debian package $paquet is missing (apt-get install $paquet)" >&2
    done
    if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null 2>&1; then
        echo "facture: install them, as root: apt-get install ${manquants[*]}" >&2
        exit 1
    fi
    echo "facture: installing ${manquants[*]}" >&2
    apt-get update -qq >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        "${manquants[@]}" >/dev/null || {
        echo "facture: apt-get install ${manquants[*]} failed" >&2
        exit 1
    }
    # What was installed must now be found.
    for paquet in "${manquants[@]}"; do
        present "$paquet" || {
            echo "facture: $paquet is installed but still not found (${FACTURE_SONDES[$paquet]})" >&2
            exit 1
        }
    done
}

# What building and starting facture needs.
FACTURE_PAQUETS_PROGRAMME=(cmake make g++)
# What building facture-pdf needs besides (its libraries and its fonts;
# libgmp-dev: its sums), and what its tests read its PDFs with.
FACTURE_PAQUETS_PDF=(pkgconf libcairo2-dev libpango1.0-dev libgmp-dev fonts-dejavu-core
    fonts-droid-fallback fonts-freefont-ttf)
FACTURE_PAQUETS_LECTEURS_PDF=(qpdf poppler-utils mupdf-tools)
# What the official rules that judge facture-peppol's e-invoices run on
# (../shared/peppol/valider): the schema check, the rules' XSLT, Python.
FACTURE_PAQUETS_REGLES_PEPPOL=(libxml2-utils libsaxonhe-java default-jre-headless python3)
# What building and checking the two Debian packages needs: strace finds
# the fonts that facture-pdf opens, poppler-utils reads its PDF,
# python3-debian the copyright files.
FACTURE_PAQUETS_PAQUET=("${FACTURE_PAQUETS_PROGRAMME[@]}" "${FACTURE_PAQUETS_PDF[@]}" git dpkg-dev
    binutils lintian devscripts strace poppler-utils python3-debian)
# What the test command needs besides.
FACTURE_PAQUETS_TESTS=("${FACTURE_PAQUETS_PROGRAMME[@]}" git libgtest-dev clang
    libclang-rt-14-dev clang-format clang-tidy valgrind strace dpkg-dev binutils lintian
    devscripts gcovr sshfs openssh-sftp-server socat "${FACTURE_PAQUETS_PDF[@]}"
    "${FACTURE_PAQUETS_LECTEURS_PDF[@]}" "${FACTURE_PAQUETS_REGLES_PEPPOL[@]}" python3-debian
    libc-l10n)

# What the mutation script (tools/mutate.py) needs besides: it runs the suite.
FACTURE_PAQUETS_MUTATION=(python3 "${FACTURE_PAQUETS_TESTS[@]}")

require_build_tools() {
    require_packages "${FACTURE_PAQUETS_PROGRAMME[@]}"
}
