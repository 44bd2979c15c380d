#pragma once
// The widest vector instructions the kernels of a run may use. Each kernel
// with a vector form has one for AVX-512, one for AVX2 and a plain one for
// every other processor, all giving the same bytes; which one runs is
// chosen at every call from the level in force: what the processor has,
// lowered by FLARVIK_VECTORS in the environment ("avx2" or "scalar", read
// once) so that one machine can measure the forms another one runs, and by
// UseVectorLevel in tests.

namespace flarvik {

enum class VectorLevel : int { Scalar = 0, Avx2 = 1, Avx512 = 2 };

// What this processor runs: AVX-512 with its byte and word instructions,
// AVX2, or neither.
VectorLevel ProcessorVectorLevel();

// The level the kernels use now.
VectorLevel UsedVectorLevel();

// From now on the kernels use `level`, or the processor's if it is lower
// (FLARVIK_VECTORS no longer counts); returns the level taken. Only while
// no run goes on.
VectorLevel UseVectorLevel(VectorLevel level);

// "avx512", "avx2", "scalar".
const char* VectorLevelName(VectorLevel level);

}  // namespace flarvik
