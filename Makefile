# The two commands: `make run` and `make test`. Each installs what it needs first.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build game run test soak net-soak bench lobby fuzz fuzz-run sanitize clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the program, its tools and its asset tree: the tests and benchmarks are left to `make test`.
game: configure
	@cmake --build $(BUILD) -j $(JOBS) --target game

run: game
	cd $(BUILD) && ./TessorVorlans -win

# The PostgreSQL tests and benchmarks run against a throwaway cluster when pg_virtualenv
# (postgresql-common) is installed; looked up when the recipe runs, after deps installed it.
PG_ENV = $$(command -v pg_virtualenv >/dev/null 2>&1 && echo pg_virtualenv -t)

# SEED=N repeats one order of the shuffled suite runs; without it each run takes a new one.
test: build
	cd $(BUILD) && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null $(if $(SEED),GTEST_RANDOM_SEED=$(SEED)) \
		$(PG_ENV) ctest --output-on-failure -j $(JOBS)

# 200 headless battles over every kind and arena, then one battle 100 times with memory measured.
soak: build
	cd $(BUILD) && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ./battle_soak

# The network test bed (root): five scenarios of 20 network battles each under delay, loss, jitter
# and cut links, in network namespaces of their own; one table of figures (build/net-soak/).
net-soak: build
	SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ./scripts/net-soak.sh $(BUILD)/net_battle_runner $(BUILD)/net-soak

# llvmpipe on eight threads, as the figures in the README were taken.
bench: build
	cd $(BUILD) && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LP_NUM_THREADS=8 $(PG_ENV) ./bench/tv_bench

# A lobby server for the game's default lobby address, on the SQLite store in the build folder.
LOBBY_LISTEN ?= 127.0.0.1:8080
lobby: configure
	@cmake --build $(BUILD) -j $(JOBS) --target lobby
	cd $(BUILD) && ./tools/lobby/lobby --listen $(LOBBY_LISTEN) --db lobby.sqlite

# FUZZ_TARGETS=game_message,replay (names with or without "fuzz_") builds and runs only those.
comma := ,
FUZZ_NAMES := $(patsubst fuzz_%,%,$(subst $(comma), ,$(FUZZ_TARGETS)))

fuzz: deps
	@cmake -S . -B $(BUILD)-fuzz -G Ninja -DTV_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
	@cmake --build $(BUILD)-fuzz -j $(JOBS) $(if $(FUZZ_NAMES),--target $(addprefix fuzz_,$(FUZZ_NAMES)))

# Every fuzz target (or those of FUZZ_TARGETS) for FUZZ_SECONDS each, seeded with its corpus and the
# kept findings.
fuzz-run: fuzz
	@FUZZ_TARGETS="$(FUZZ_NAMES)" tests/fuzz/run.sh $(BUILD)-fuzz $(FUZZ_SECONDS) $(BUILD)

# The game, its tools and the suite built with AddressSanitizer and UndefinedBehaviorSanitizer in a
# folder of their own, any fault fatal; then the suite and a set of battles, one recorded and played
# back against its trace, run there. Leaks inside Mesa, SDL and the system libraries are suppressed
# (tests/sanitize/lsan.supp); the build's own tools run under the same options.
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp
SANITIZE_RUN = cd $(BUILD)-sanitize && $(SANITIZE_ENV) SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null

sanitize: deps
	@cmake -S . -B $(BUILD)-sanitize -G Ninja -DTV_SANITIZE=ON
	@$(SANITIZE_ENV) cmake --build $(BUILD)-sanitize -j $(JOBS)
	$(SANITIZE_RUN) $(PG_ENV) ctest --output-on-failure -j $(JOBS) --timeout 900
	$(SANITIZE_RUN) ./battle_runner --seed 1 --count 17 --arena all --cap 1500
	$(SANITIZE_RUN) ./battle_runner --kinds philo,tarta,cerbe,icarus,giga,zeph --arena 5 --cap 1200 --skip-draw 3
	$(SANITIZE_RUN) ./battle_runner --kinds gyges,joker,philo,shira,maika,kaede --arena 12 --cap 1200 \
		--record sanitize.rep --trace sanitize.trace
	$(SANITIZE_RUN) ./battle_runner --replay sanitize.rep --compare sanitize.trace

clean:
	rm -rf $(BUILD) $(BUILD)-fuzz $(BUILD)-sanitize
