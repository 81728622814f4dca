// The two linear systems of the chain fit, shared by every robot (the fit is not re-entrant):
// stored column by column, 50 rows to a column, element (row r, column c) at c * 50 + r.
#pragma once

#define CHAIN_MATRIX_ROWS 50
#define CHAIN_MATRIX_COLUMNS 51
#define CHAIN_DRAW_SAMPLES 10

// Lifetime: frame (scratch of one chain fit).
extern float g_ChainMatrixZ[CHAIN_MATRIX_COLUMNS * CHAIN_MATRIX_ROWS];
extern float g_ChainMatrixY[CHAIN_MATRIX_COLUMNS * CHAIN_MATRIX_ROWS];

// Gauss-Jordan elimination of the n x (n + 1) system in place, without pivot search: a pivot
// below 0.0001 gives its unknown 0. The solution is column n.
void SolveChainCurve(float* matrix, short n);
void SolveChainCurveZ(short n);
void SolveChainCurveY(short n);
