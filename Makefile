# The two commands a new user runs: `make play` and `make test`. `make bench`
# runs the benchmarks; `make bench-peer` sets our renderer against Mesa's
# software OpenGL on one scene (the peer needs libosmesa6-dev); `make soak`
# plays an hour of game time of seeded random play, under the sanitizers and
# in a plain build (SOAK_SEED=N repeats a run).
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
BUILD_PLAY ?= build/play
BUILD_TEST ?= build/test
BUILD_BENCH ?= build/bench
BUILD_SOAK ?= build/soak
BUILD_SOAK_PLAIN ?= build/soak-release
CONTENT ?= content

.PHONY: play test bench bench-peer soak deps content clean

deps:
	@tools/install-deps.sh

$(BUILD_PLAY)/CMakeCache.txt:
	cmake -S . -B $(BUILD_PLAY) -DCMAKE_BUILD_TYPE=Release -DVDV_TESTS=OFF

build-play: deps $(BUILD_PLAY)/CMakeCache.txt
	cmake --build $(BUILD_PLAY) -j $(JOBS)

# The placeholder content, written once (again when the generator changes).
content: build-play
	@if [ ! -f $(CONTENT)/.written ] || [ $(BUILD_PLAY)/tools/contentgen/contentgen -nt $(CONTENT)/.written ]; then \
	  echo "Writing the placeholder content into $(CONTENT)/"; \
	  $(BUILD_PLAY)/tools/contentgen/contentgen $(CONTENT) && touch $(CONTENT)/.written; \
	fi

play: content
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ] && [ "$$VDV_BACKEND" != headless ]; then \
	  echo "No display found (DISPLAY or WAYLAND_DISPLAY): the game needs a graphical session."; \
	  echo "It is built in $(BUILD_PLAY)/game and its content written in $(CONTENT)/."; \
	  exit 1; \
	fi
	cd $(CONTENT) && "$(CURDIR)/$(BUILD_PLAY)/game/vurodavavazu"

test: deps
	cmake -S . -B $(BUILD_TEST) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVDV_SANITIZE=ON
	cmake --build $(BUILD_TEST) -j $(JOBS)
	cd $(BUILD_TEST) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  VDV_BACKEND=headless ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD_BENCH) -DCMAKE_BUILD_TYPE=Release -DVDV_TESTS=OFF -DVDV_BENCH=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	cd $(BUILD_BENCH) && VDV_BACKEND=headless ./bench/vdv_bench

bench-peer: deps
	cmake -S . -B $(BUILD_BENCH) -DCMAKE_BUILD_TYPE=Release -DVDV_TESTS=OFF -DVDV_BENCH=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	bench/peer/compare_with_peer.sh $(BUILD_BENCH)

# The soak under the sanitizers, then again with the same seed in a plain
# build. Under AddressSanitizer the heap is counted by its allocator, apart
# from the freed blocks it holds back, so its full quarantine stays on to
# catch late uses of freed memory; the resident size means something only in
# the plain build, which checks it.
ifndef SOAK_SEED
SOAK_SEED := $(shell date +%s)
endif
soak: deps
	cmake -S . -B $(BUILD_SOAK) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVDV_SANITIZE=ON
	cmake --build $(BUILD_SOAK) -j $(JOBS) --target vdv_soak
	cmake -S . -B $(BUILD_SOAK_PLAIN) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_SOAK_PLAIN) -j $(JOBS) --target vdv_soak
	cd $(BUILD_SOAK) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  VDV_BACKEND=headless ./tests/soak/vdv_soak --seed=$(SOAK_SEED) $(SOAK_ARGS)
	cd $(BUILD_SOAK_PLAIN) && VDV_BACKEND=headless ./tests/soak/vdv_soak --seed=$(SOAK_SEED) $(SOAK_ARGS)

clean:
	rm -rf build
