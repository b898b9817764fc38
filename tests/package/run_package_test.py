#!/usr/bin/python3
"""The Debian package from install to removal.

Builds the package with CPack, checks it with lintian, installs it with
apt-get, validates the installed desktop entry and AppStream metadata, starts
the installed program under Xvfb with a fresh home folder and looks at its
window and at where it keeps its settings, then removes the package.
Needs root (apt-get); exits with 77 (skipped) without it.
"""

import argparse
import glob
import os
import subprocess
import sys
import tempfile
import time
from xml.etree import ElementTree

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import run_e2e  # noqa: E402
from run_e2e import XSession, check, close, dark_pixels  # noqa: E402

PACKAGE = "cantrix"
EXECUTABLE = "/usr/bin/Cantrix"
DATA_DIR = "/usr/share/cantrix"
APP_ID = "example.tallowmere.cantrix"
APT = ["apt-get", "-y", "-o", "DPkg::Lock::Timeout=300"]


def run(*args, **kwargs):
    print("  $ " + " ".join(args), flush=True)
    return subprocess.run(list(args), capture_output=True, text=True, **kwargs)


def build_package(build_dir):
    result = run("cmake", "--build", build_dir, "--target", "package")
    if not check(result.returncode == 0, "CPack builds the package"):
        print(result.stdout[-3000:], result.stderr[-3000:])
        return None
    debs = glob.glob(os.path.join(build_dir, f"{PACKAGE}_*.deb"))
    if not check(bool(debs), "a .deb is written to the build folder"):
        return None
    return max(debs, key=os.path.getmtime)


def inspect_package(deb):
    fields = run("dpkg-deb", "--field", deb).stdout
    print(fields)
    depends = next((line for line in fields.splitlines() if line.startswith("Depends:")), "")
    for name in ("libqt6widgets6", "libqt6printsupport6", "libqt6dbus6", "libjpeg62-turbo",
                 "libx11-6", "libfluidsynth3", "libasound2", "soundfont"):
        check(name in depends, f"the package depends on {name}")
    check("Recommends: libasound2-plugins" in fields, "the package recommends libasound2-plugins")
    lintian = run("lintian", "--tag-display-limit", "0", deb)
    print(lintian.stdout, lintian.stderr)
    errors = [line for line in lintian.stdout.splitlines() if line.startswith("E:")]
    check(not errors, f"lintian finds no errors ({len(errors)})")


def inspect_installed():
    for path in (EXECUTABLE, f"{DATA_DIR}/Texts.lrb", f"{DATA_DIR}/Lang/English.lng",
                 f"{DATA_DIR}/Lang/Russian.lng", f"{DATA_DIR}/installed-layout",
                 f"{DATA_DIR}/ENGCANTRIX.HLP", f"{DATA_DIR}/RUSCANTRIX.HLP",
                 "/usr/share/icons/hicolor/48x48/apps/cantrix.png",
                 "/usr/share/icons/hicolor/128x128/apps/cantrix.png",
                 "/usr/share/icons/hicolor/256x256/apps/cantrix.png",
                 "/usr/share/man/man1/Cantrix.1.gz"):
        check(os.path.exists(path), f"{path} is installed")
    check(not os.path.exists(f"{DATA_DIR}/Cantrix"), "the executable is not among the data")
    desktop = f"/usr/share/applications/{APP_ID}.desktop"
    result = run("desktop-file-validate", desktop)
    check(result.returncode == 0 and not result.stdout.strip(),
          f"the desktop entry validates {result.stdout.strip()}")
    with open(desktop) as f:
        check("X-GNOME-SingleWindow=true" in f.read().splitlines(),
              "the desktop entry declares one main window")
    metainfo = f"/usr/share/metainfo/{APP_ID}.metainfo.xml"
    result = run("appstreamcli", "validate", "--no-net", metainfo)
    check(result.returncode == 0, f"the AppStream metadata validates\n{result.stdout.strip()}")
    # Each screenshot it lists is shipped, at the size it gives.
    images = ElementTree.parse(metainfo).getroot().findall("./screenshots/screenshot/image")
    check(len(images) == 3, f"the metadata lists three screenshots ({len(images)})")
    for image in images:
        path = os.path.join(DATA_DIR, "screenshots", os.path.basename(image.text))
        size = Image.open(path).size if os.path.exists(path) else None
        check(size == (int(image.get("width")), int(image.get("height"))),
              f"{path} is shipped at {image.get('width')} x {image.get('height')} ({size})")


def start_installed(xs, home, extra_env=None):
    env = dict(xs.env, HOME=home)
    env.pop("XDG_CONFIG_HOME", None)
    env.update(extra_env or {})
    log = open(os.path.join(home, "cantrix.log"), "ab")
    proc = subprocess.Popen([EXECUTABLE], env=env, cwd=home, stdout=log, stderr=log)
    main = xs.wait_window("^The Cantrix$", 30)
    if main is None:
        proc.kill()
        with open(os.path.join(home, "cantrix.log"), "rb") as f:
            print(f.read().decode(errors="replace"))
    else:
        time.sleep(1.0)
    return proc, main


def light_share(image, box):
    region = image.crop(box).convert("L")
    values = list(region.getdata())
    return sum(1 for v in values if v > 190) / max(1, len(values))


def read_lines(path):
    with open(path, "rb") as f:
        return f.read().split(b"\r\n")


def run_installed(xs, out_dir):
    with tempfile.TemporaryDirectory() as home:
        settings = os.path.join(home, ".config", "cantrix", "Cantrix.dat")
        print("The installed program with a fresh home folder", flush=True)
        proc, main = start_installed(xs, home)
        if not check(main is not None, "the installed program shows its main window"):
            return
        x, y, width, height = xs.geometry(main)
        shot = xs.screenshot(os.path.join(out_dir, "installed-main-window.png"))
        top = y + 30
        list_text = dark_pixels(shot, (x + 4, top, x + 150, top + 250))
        page_text = dark_pixels(shot, (x + 175, top, x + 420, top + 250))
        # Text on a light background: the window itself, not the dark root
        # window or a message in front of it.
        list_light = light_share(shot, (x + 4, top, x + 150, top + 250))
        page_light = light_share(shot, (x + 175, top, x + 420, top + 250))
        check(list_text > 300 and list_light > 0.6,
              f"the song list shows the bundled songs ({list_text} text pixels, "
              f"{list_light:.0%} light)")
        check(page_text > 300 and page_light > 0.6,
              f"a song page is shown ({page_text} text pixels, {page_light:.0%} light)")
        code = close(xs, proc, main)
        check(code == 0, f"the Exit button ends the program (exit code {code})")
        check(os.path.isfile(settings), "the settings file is in ~/.config/cantrix/")
        check(not os.path.exists(f"{DATA_DIR}/Cantrix.dat"), "no settings file in the data folder")
        check(not os.path.exists("/usr/bin/Cantrix.dat"), "no settings file beside the executable")
        if not os.path.isfile(settings):
            return
        lines = read_lines(settings)
        check(b"LangFile:Lang\\English.lng" in lines,
              "the default language file is kept relative to the data folder")

        print("A relative language file is read from the data folder", flush=True)
        lines = [b"LangFile:Lang\\Russian.lng" if line.startswith(b"LangFile:") else
                 b"SplSec:0" if line.startswith(b"SplSec:") else line for line in lines]
        with open(settings, "wb") as f:
            f.write(b"\r\n".join(lines))
        proc, main = start_installed(xs, home)
        if check(main is not None, "the program starts again"):
            xs.run("xdotool", "windowactivate", "--sync", main)
            xs.run("xdotool", "key", "--window", main, "space")
            find = xs.wait_window("^The Cantrix - .*", 10)
            title = xs.run("xdotool", "getwindowname", find).stdout.strip() if find else ""
            check(title == "The Cantrix - Поиск", f"the search window speaks Russian ({title})")
            if find:
                xs.run("xdotool", "key", "--window", find, "Escape")
                time.sleep(0.3)
            check(close(xs, proc, main) == 0, "the program ends")

        print("XDG_CONFIG_HOME names the configuration folder", flush=True)
        config = os.path.join(home, "elsewhere")
        proc, main = start_installed(xs, home, {"XDG_CONFIG_HOME": config})
        if check(main is not None, "the program starts with XDG_CONFIG_HOME set"):
            check(close(xs, proc, main) == 0, "the program ends")
            check(os.path.isfile(os.path.join(config, "cantrix", "Cantrix.dat")),
                  "the settings file is in $XDG_CONFIG_HOME/cantrix/")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    if os.geteuid() != 0:
        print("Installing a package needs root; skipped")
        return 77
    os.makedirs(args.out, exist_ok=True)

    deb = build_package(os.path.abspath(args.build_dir))
    if deb is not None:
        inspect_package(deb)
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        result = run(*APT, "install", os.path.abspath(deb), env=env)
        if check(result.returncode == 0, "apt-get installs the package"):
            try:
                inspect_installed()
                xs = XSession()
                try:
                    run_installed(xs, args.out)
                finally:
                    xs.close()
            finally:
                result = run(*APT, "remove", PACKAGE, env=env)
                check(result.returncode == 0, "apt-get removes the package")
                check(not os.path.exists(EXECUTABLE) and not os.path.exists(DATA_DIR),
                      "the program and its data are gone")
        else:
            print(result.stdout[-3000:], result.stderr[-3000:])

    if run_e2e.FAILURES:
        print(f"{len(run_e2e.FAILURES)} check(s) failed")
        return 1
    print("All package checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
