# Thin wrapper around CMake + Ninja. `make` builds the portable folder build/Velmora/,
# `make run` starts it, `make test` builds the sanitized tests and runs them all,
# `make package` builds the Debian package build/package/velmora_*.deb,
# `make wizards` regenerates data/Wizards from data/wizard-sources.
JOBS ?= $(shell nproc)

.PHONY: all deps run test bench fuzz package wizards format clean

all: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=OFF
	cmake --build build -j $(JOBS)

deps:
	@scripts/install-deps

run: all
	cd build/Velmora && ./velmora

test: deps
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_WERROR=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure -j $(JOBS) --timeout 120
	@# Say why each skipped test was skipped (a tool this machine lacks, such as Wine).
	@awk '/^\[ RUN +\]/ { name = $$NF } / Skipped$$/ { getline; print "skipped " name ": " $$0 }' \
	  build/test/Testing/Temporary/LastTest.log

bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	build/bench/bench/velmora_bench
	build/bench/bench/velmora_dosbox_bench

# The readers of project, unit, settings and wizard files, DOS names, DOSBox's
# run files and tool output, fed mutated inputs under the sanitizers.
# FUZZ_RUNS is the number of runs per reader.
FUZZ_RUNS ?= 20000
fuzz: deps
	cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_TESTS=OFF -DVELMORA_FUZZ=ON
	cmake --build build/fuzz -j $(JOBS) --target velmora_fuzz
	build/fuzz/fuzz/velmora_fuzz $(FUZZ_RUNS)

# A release build of its own, installed under /usr inside a .deb by CPack.
package: deps
	cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build build/package -j $(JOBS)
	cd build/package && cpack -G DEB
	@ls build/package/*.deb

# Regenerates the sample wizard files from their sources with Velmora's own writer.
wizards: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=OFF
	cmake --build build -j $(JOBS) --target wizardgen
	build/wizardgen data/wizard-sources data/Wizards

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
