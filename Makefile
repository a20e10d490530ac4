# Front door: installs what is missing, then hands over to CMake presets.
#   make run    build and start the window
#   make test   build and run every test
#   make test-asan   every test under AddressSanitizer and UndefinedBehaviorSanitizer
#   make test-fuzz   every fuzz target for 20 s (clang, libFuzzer)
#   make fuzz SECONDS=600 [JOBS=2]   every fuzz target that long, JOBS at a time
#   make bench  build, then run the benchmarks and the whole-process comparison
#   make update-po   krlc-cli's messages afresh into po/krlc-cli.pot, merged into po/ru.po
#   make windows       for Windows: build-windows/bin/krlc-cli.exe and krlc.exe, the window (MinGW-w64)
#   make test-windows  under Wine: krlc-cli.exe through the program tests and the translators' guide's
#                      commands (tools/check-guide.py), the window's tests, the window end to end
#   make bench-windows krlc.exe beside a bare EDIT control, under Wine
#   make package          the Debian package: build/krlc_<version>_<arch>.deb
#   make package-windows  build-windows/krlc-<version>-windows-x64.zip and krlc-<version>-setup.exe
PRESET   ?= default
BUILD    := build
PACKAGES := cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev \
            libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev unicode-data zlib1g-dev libstb-dev \
            xvfb xauth xdotool fonts-liberation2 fonts-dejavu-core \
            clang libclang-rt-14-dev hyperfine gettext imagemagick python3-markdown

SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

.PHONY: all deps configure build run test test-asan test-fuzz fuzz bench update-po clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "krlc: installing missing packages:$$missing"; \
	  $(SUDO) apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q --no-install-recommends $$missing; \
	fi

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "krlc: no display to open the window on (DISPLAY is not set); use $(BUILD)/bin/krlc-cli from a terminal."; \
	else \
	  $(BUILD)/bin/krlc; \
	fi

test: build
	@ctest --preset $(PRESET)

test-asan:
	@$(MAKE) --no-print-directory PRESET=asan test

# The fuzz targets keep what they find in build-fuzz/fuzz/<target>/corpus; the
# seeds in fuzz/corpus are only read. A failure leaves its input in
# build-fuzz/fuzz/<target>/artifacts.
SECONDS ?= 600
JOBS    ?= 1

test-fuzz:
	@$(MAKE) --no-print-directory PRESET=fuzz build
	@ctest --preset fuzz -L fuzz

fuzz:
	@$(MAKE) --no-print-directory PRESET=fuzz build
	@KRLC_FUZZ_SECONDS=$(SECONDS) ctest --preset fuzz -L fuzz -j $(JOBS) --verbose

# Repetitions in random order, reported as medians: other work on the machine
# then slows all cases alike instead of a few.
BENCH_FLAGS ?= --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
               --benchmark_display_aggregates_only=true
WHOLE_PROCESS_FLAGS ?= --runs 7

bench: build
	@$(BUILD)/bin/recoding_bench $(BENCH_FLAGS)
	@$(BUILD)/bin/preview_bench $(BENCH_FLAGS)
	@if [ -x $(BUILD)/bin/window_benchmark ]; then $(BUILD)/bin/window_benchmark; fi
	@bench/whole-process.sh --build $(BUILD) $(WHOLE_PROCESS_FLAGS)

# krlc-cli's messages afresh from the sources into po/krlc-cli.pot and po/ru.po.
update-po: deps
	@tools/update-po.sh

clean:
	rm -rf $(BUILD) build-asan build-fuzz build-windows

# krlc-cli for 64-bit Windows: cross-compiled with MinGW-w64 and linked
# statically, one .exe that needs only Windows' own DLLs. Its tests are the
# Linux program tests, starting the .exe through Wine; the Wine prefix lives
# in the build folder, made on first use.
WINDOWS_BUILD    := build-windows
WINDOWS_PACKAGES := cmake ninja-build g++-mingw-w64-x86-64 libcli11-dev unicode-data libz-mingw-w64-dev libstb-dev icoutils googletest gettext python3-markdown
WINE_PACKAGES    := wine wine64 xclip locales python3
# LC_ALL: Wine turns arguments and file names into UTF-16 by the locale.
WINE_ENV := WINEPREFIX=$(CURDIR)/$(WINDOWS_BUILD)/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
            LC_ALL=C.UTF-8

.PHONY: windows test-windows wine-prefix

windows:
	@$(MAKE) --no-print-directory deps PACKAGES="$(WINDOWS_PACKAGES)"
	@cmake --preset windows >/dev/null
	@cmake --build --preset windows

# The first start of Wine sets up its prefix (about 15 s); later starts
# take a fraction of a second while one wineserver stays up. Wine's own
# "MS Sans Serif" lacks most Cyrillic letters (its EDIT control faults on
# some): the prefix maps it to a face that has them, as a Russian Windows does.
FONT_SUBSTITUTES := HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes
wine-prefix:
	@if [ ! -f $(WINDOWS_BUILD)/wine/system.reg ]; then \
	  echo "krlc: setting up Wine in $(WINDOWS_BUILD)/wine"; \
	  mkdir -p $(WINDOWS_BUILD); start=$$(date +%s); \
	  if ! { $(WINE_ENV) wineboot --init && $(WINE_ENV) wineserver --wait; } >$(WINDOWS_BUILD)/wineboot.log 2>&1; then \
	    cat $(WINDOWS_BUILD)/wineboot.log; exit 1; \
	  fi; \
	  echo "krlc: Wine set up in $$(( $$(date +%s) - start )) s"; \
	fi
	@if [ ! -f $(WINDOWS_BUILD)/wine/krlc-fonts ]; then \
	  for face in "MS Sans Serif" "MS Shell Dlg" "System"; do \
	    $(WINE_ENV) wine reg add "$(FONT_SUBSTITUTES)" /v "$$face" /d "DejaVu Sans" /f >/dev/null 2>&1 || exit 1; \
	  done; \
	  $(WINE_ENV) wineserver --wait; touch $(WINDOWS_BUILD)/wine/krlc-fonts; \
	fi

# Wine takes its ANSI code page from the locale: ru_RU gives Windows-1251.
# The locale is made in the build folder, so the system's stay as they are.
RUSSIAN_LOCALE := LOCPATH=$(CURDIR)/$(WINDOWS_BUILD)/locale LC_ALL=ru_RU.UTF-8
$(WINDOWS_BUILD)/locale/ru_RU.UTF-8:
	@mkdir -p $(WINDOWS_BUILD)/locale && localedef -i ru_RU -f UTF-8 $@

test-windows:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) $(WINDOWS_PACKAGES) $(WINE_PACKAGES)"
	@$(MAKE) --no-print-directory $(WINDOWS_BUILD)/locale/ru_RU.UTF-8
	@$(MAKE) --no-print-directory windows
	@$(MAKE) --no-print-directory configure
	@cmake --build --preset $(PRESET) --target cli_program_tests krlc-bench-data
	@$(MAKE) --no-print-directory wine-prefix
	@$(WINE_ENV) wineserver --persistent; \
	$(WINE_ENV) KRLC_CLI=$(CURDIR)/$(WINDOWS_BUILD)/bin/krlc-cli.exe KRLC_CLI_LAUNCHER=wine \
	  KRLC_CLI_TARGET=windows KRLC_CLI_LOCPATH=$(CURDIR)/$(WINDOWS_BUILD)/locale \
	  $(BUILD)/bin/cli_program_tests --gtest_brief=1; status=$$?; \
	echo "krlc: the commands of the translators' guide, as written, in Wine's cmd"; \
	$(WINE_ENV) python3 tools/check-guide.py --exe $(WINDOWS_BUILD)/bin/krlc-cli.exe \
	  --bench-data $(BUILD)/bin/krlc-bench-data docs/guide-ru.md >$(WINDOWS_BUILD)/check-guide.log 2>&1 || \
	  { cat $(WINDOWS_BUILD)/check-guide.log; status=1; }; tail -n 1 $(WINDOWS_BUILD)/check-guide.log; \
	$(WINE_ENV) wineserver --kill; $(WINE_ENV) wineserver --wait; \
	xvfb-run -a env $(WINE_ENV) wine $(WINDOWS_BUILD)/bin/win32_tests.exe --gtest_brief=1 || status=1; \
	$(WINE_ENV) wineserver --kill; $(WINE_ENV) wineserver --wait; \
	echo "krlc: the window's tests again, as on a Windows whose ANSI code page is Windows-1251"; \
	xvfb-run -a env $(WINE_ENV) $(RUSSIAN_LOCALE) wine $(WINDOWS_BUILD)/bin/win32_tests.exe --gtest_brief=1 || status=1; \
	$(WINE_ENV) wineserver --kill; $(WINE_ENV) wineserver --wait; \
	tests/win32/end-to-end.sh $(WINDOWS_BUILD)/bin/krlc.exe || status=1; exit $$status

# krlc.exe beside a bare EDIT control in one run under Wine (minutes: Wine's
# control is slow on large texts); the README's Speed section has the figures.
WINDOWS_BENCH_REPETITIONS ?= 3

.PHONY: bench-windows
bench-windows:
	@$(MAKE) --no-print-directory deps PACKAGES="$(WINDOWS_PACKAGES) $(WINE_PACKAGES) xvfb xauth"
	@$(MAKE) --no-print-directory windows
	@cmake --build --preset windows --target win32_window_bench
	@$(MAKE) --no-print-directory wine-prefix
	@xvfb-run -a -s "-screen 0 1280x1024x24" env $(WINE_ENV) wine $(WINDOWS_BUILD)/bin/win32_window_bench.exe $(WINDOWS_BENCH_REPETITIONS); \
	status=$$?; $(WINE_ENV) wineserver --kill; exit $$status

# Packages: CPack from the install rules, set up in packaging/Packaging.cmake.
# dpkg-shlibdeps (dpkg-dev) works out the .deb's dependencies, reading the
# programs with file. The Windows setup is NSIS's (makensis, nsis).
# packaging/ci-check.sh checks them all.
PACKAGE_PACKAGES := dpkg-dev file
PACKAGE_WINDOWS_PACKAGES := nsis

.PHONY: package package-windows

package:
	@$(MAKE) --no-print-directory build PACKAGES="$(PACKAGES) $(PACKAGE_PACKAGES)"
	@cd $(BUILD) && cpack --config CPackConfig.cmake

# nsis before the configure step, which looks for makensis.
package-windows:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGE_WINDOWS_PACKAGES)"
	@$(MAKE) --no-print-directory windows
	@cd $(WINDOWS_BUILD) && cpack --config CPackConfig.cmake
	@cmake --build --preset windows --target krlc_setup
