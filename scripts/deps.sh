# Installs the Debian packages the project needs, only those missing; works as root without input.
# Sourced by test.sh and run.sh. poppler-utils lets the tests read printed PDF files back;
# qt6-translations-l10n gives the toolkit's own buttons and dialogs their Chinese texts; libqt6svg6
# draws the program's icon. fonts-noto-cjk is there beside fonts-wqy-microhei because most Chinese
# desktops have it: its radicals share the ideographs' glyphs, and the printing tests prove that the
# printed PDFs still read back right with it installed. openbox (and xprop from x11-utils, to see it
# ready) frames the windows of the tests that need a window manager (scripts/with_window_manager.sh).
YQ_PACKAGES=(
    g++ cmake ninja-build ccache pkg-config
    qt6-base-dev libgl-dev libsqlite3-dev libgtest-dev libbenchmark-dev
    xvfb xauth openbox x11-utils fonts-wqy-microhei fonts-noto-cjk
    poppler-utils qt6-translations-l10n libqt6svg6
)

yq_install_deps() {
    local missing=()
    for p in "${YQ_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

yq_configure() {  # build folder, build type, then extra cmake arguments
    local build=$1 type=$2
    shift 2
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
}
