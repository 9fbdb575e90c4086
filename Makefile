# The two set-up commands of the README: `make run` and `make test`. Each installs what
# is missing (scripts/install-deps), configures and builds before it does its work.
JOBS       ?= $(shell nproc)
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
BENCH_BUILD?= build-bench
FUZZ_SECONDS ?= 5
CMAKE_GEN  := -G Ninja
PREFIX     ?= /usr/local

.PHONY: all deps configure build run test unit-tests asan-tests fuzz bench screenshots clean install

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	scripts/run-demo $(BUILD)

unit-tests: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

asan-tests: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DQVN_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVN_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

test: unit-tests asan-tests fuzz

bench: deps
	cmake -S . -B $(BENCH_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DQVN_BENCH=ON -DQVN_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	scripts/bench $(BENCH_BUILD)

# The program, its data directory and its desktop files under PREFIX (and DESTDIR).
install: build
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD) -j $(JOBS)
	DESTDIR=$(DESTDIR) cmake --install $(BUILD)

# PNGs of the windows on the demo document under a fixed clock and time zone.
SHOTS := $(BUILD)/screenshots
screenshots: build
	mkdir -p $(SHOTS)/work
	$(BUILD)/tools/make-demo-doc/make-demo-doc $(SHOTS)/work/demo.stk
	$(BUILD)/tools/make-qvn-dat/make-qvn-dat tools/make-qvn-dat/demo-qvn.txt $(SHOTS)/work/qvn.dat
	QT_QPA_PLATFORM=offscreen TZ=America/New_York $(BUILD)/tools/screenshots/screenshots \
	    --doc $(SHOTS)/work/demo.stk --dat $(SHOTS)/work/qvn.dat \
	    --symbols tools/demo/symbols.txt --out $(SHOTS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD)
