# The two commands: `make run` and `make test`. Each installs what it needs first.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build run test soak bench fuzz fuzz-run clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD) && ./TessorVorlans -win

# SEED=N repeats one order of the shuffled suite runs; without it each run takes a new one.
test: build
	cd $(BUILD) && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null $(if $(SEED),GTEST_RANDOM_SEED=$(SEED)) \
		ctest --output-on-failure -j $(JOBS)

# 200 headless battles over every kind and arena, then one battle 100 times with memory measured.
soak: build
	cd $(BUILD) && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ./battle_soak

# llvmpipe on eight threads, as the figures in the README were taken.
bench: build
	cd $(BUILD) && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LP_NUM_THREADS=8 ./bench/tv_bench

fuzz: deps
	@cmake -S . -B $(BUILD)-fuzz -G Ninja -DTV_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
	@cmake --build $(BUILD)-fuzz -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS each, seeded with its corpus and the kept findings.
fuzz-run: fuzz
	@tests/fuzz/run.sh $(BUILD)-fuzz $(FUZZ_SECONDS) $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-fuzz
