// Chains, tethers and bowstrings: a smooth curve through a start on the robot, a middle that bends
// it and an end on the Shot or the bow, drawn as camera-facing links with a round joint at each of
// its ten samples.
#include "weapons/chain_drawing.h"

#include <cmath>

#include "engine/frustum.h"
#include "engine/render_states.h"
#include "engine/view.h"
#include "game/game_state.h"
#include "game/globals.h"
#include "robot/robot.h"
#include "weapons/node_keeper.h"
#include "weapons/shot_steps.h"

float g_ChainMatrixZ[CHAIN_MATRIX_COLUMNS * CHAIN_MATRIX_ROWS];
float g_ChainMatrixY[CHAIN_MATRIX_COLUMNS * CHAIN_MATRIX_ROWS];

// Elements lie column by column, so (row 1, column 2) is index 2 * 50 + 1 = 101. The stride is the
// full 50 rows whatever the size of the system being solved.
static float& At(float* m, int row, int column) { return m[column * CHAIN_MATRIX_ROWS + row]; }

// Each pass scales row i so that its pivot becomes 1, then subtracts multiples of it from the rows
// above as well as below, so no back substitution is needed. Columns left of i are already done
// and are skipped.
void SolveChainCurve(float* m, short n) {
    for (int i = 0; i < n; ++i) {
        // The pivot is copied first because the pass at c = i overwrites it while later columns
        // still divide by it; e below is copied for the same reason. A tiny pivot clears the whole
        // row, right side included, so the row then takes nothing from the others.
        const float x = At(m, i, i);
        for (int c = i; c <= n; ++c) At(m, i, c) = std::fabs(x) < 0.0001f ? 0.0f : At(m, i, c) / x;
        for (int r = 0; r < n; ++r) {
            if (r == i) continue;
            const float e = At(m, r, i);
            for (int c = i; c <= n; ++c) At(m, r, c) -= e * At(m, i, c);
        }
    }
}

void SolveChainCurveZ(short n) { SolveChainCurve(g_ChainMatrixZ, n); }
void SolveChainCurveY(short n) { SolveChainCurve(g_ChainMatrixY, n); }

// Reads the solved coefficients from column n, highest power first: for n = 3 the sum is m0 * x *
// x + m1 * x + m2. It must run after the solver, since until then column n holds the right-hand
// sides.
static float Polynomial(float* m, short n, float x) {
    float sum = 0.0f;
    for (int j = 0; j < n; ++j) sum += At(m, j, n) * std::pow(x, (float)(n - 1 - j));
    return sum;
}

// Expresses the points in a frame along the chord, fits the two sideways offsets as polynomials of
// the distance along it, and samples these at even steps into chainSamples. The curve passes
// through n points with degree n - 1, so three points give a parabola. Points need different
// positions along the chord, because each offset is a function of that position. Returns 0 without
// touching the samples when n is outside 2 to 50.
int Robot::FitChainCurve(const D3DXVECTOR3* points, short n, short sampleCount) {
    if (sampleCount > CHAIN_SAMPLE_CAPACITY) sampleCount = CHAIN_SAMPLE_CAPACITY;
    // Two samples are the least that keep the divisor sampleCount - 1 above zero.
    if (sampleCount < 2) sampleCount = 2;
    chainSampleCount = sampleCount;
    if (n > CHAIN_MATRIX_ROWS || n < 2) return 0;
    const D3DXVECTOR3 P0 = points[0];
    const D3DXVECTOR3 c = points[n - 1] - P0;
    const float chord = D3DXVec3Length(&c);
    if (!(chord > 0.0f)) {
        // The ends meet: no chord frame to bend in, so the chain is the straight line between them.
        for (short s = 0; s < sampleCount; ++s)
            chainSamples[s] = P0 + (points[n - 1] - P0) * ((float)s / (float)(sampleCount - 1));
        return 1;
    }
    // The chord frame, as a node oriented along the chord would have it.
    D3DXVECTOR3 R, U, F;
    {
        // The frame is built in a shared scratch node; the axes are copied out before the keeper's
        // scope ends.
        Object3D& node = g_ScratchNodes[0];
        NodeKeeper keep(node);
        node.parent = nullptr;
        node.SetOrientation(c, D3DXVECTOR3(0, 1, 0));
        R = NodeX(node), U = NodeY(node), F = NodeZ(node);
    }
    for (short k = 0; k < n; ++k) {
        const D3DXVECTOR3 v = points[k] - P0;
        // Local x runs along the chord, y along U and z against R, all offset by P0. The first
        // point lands on P0 and the last at P0.x + chord with no sideways offset.
        const D3DXVECTOR3 q = P0 + D3DXVECTOR3(D3DXVec3Dot(&v, &F), D3DXVec3Dot(&v, &U), -D3DXVec3Dot(&v, &R));
        for (short j = 0; j < n; ++j) {
            const float p = std::pow(q.x, (float)(n - 1 - j));
            At(g_ChainMatrixZ, k, j) = p;
            At(g_ChainMatrixY, k, j) = p;
        }
        At(g_ChainMatrixZ, k, n) = q.z;
        At(g_ChainMatrixY, k, n) = q.y;
    }
    SolveChainCurveZ(n);
    SolveChainCurveY(n);
    // With a chord of 18 and 10 samples the step is 18 / 9 = 2, so sample 9 falls on the far end.
    const float step = chord / (float)(sampleCount - 1);
    // The start is copied, not evaluated, so the chain leaves its anchor without rounding error.
    chainSamples[0] = P0;
    for (short s = 1; s < sampleCount; ++s) {
        const float x = P0.x + (float)s * step;
        const float a = x - P0.x, b = Polynomial(g_ChainMatrixY, n, x) - P0.y, d = Polynomial(g_ChainMatrixZ, n, x) - P0.z;
        // Subtracting P0 above leaves pure offsets, which the axes turn back into world space. The
        // minus on R undoes the negated dot product used when the system was filled.
        chainSamples[s] = P0 + F * a + U * b - R * d;
    }
    return 1;
}

static D3DXVECTOR3 Unit(D3DXVECTOR3 v) { return Normalised(v); }
static float Length(const D3DXVECTOR3& v) { return D3DXVec3Length(&v); }

// The three points of the chain of Shot i; false when this piece draws nothing.
bool Robot::ChainPoints(short i, short piece, D3DXVECTOR3* A, D3DXVECTOR3* B, D3DXVECTOR3* C) {
    const float root = RootScale(*this);
    switch (kind) {
        case ROBOT_KIND_TARTA: {
            GetChainStartPoint(A, subShots.side[i]);
            *C = subShots.position[i];
            // The chain comes into a far horn from behind.
            *B = Length(*A - *C) >= 2.0f ? *C - subShots.direction[i] : (*A + *C) * 0.5f;
            return true;
        }
        case ROBOT_KIND_GYGES: {
            // The shot index doubles as the side here: shot 0 hangs from the right hand, any other
            // from the left.
            GetChainStartPoint(A, i);
            *C = mainShots.position[i];
            const float L = Length(*A - *C);
            *B = (*A + *C) * 0.5f;
            // Piece 0 is the whole chain drawn straight. Pieces 1 to 4 split it around a kink that
            // travels from hand to hammer as the motion plays.
            if (piece == 0) return true;
            const short m = channelMotion[0];
            // A motion of zero duration counts as finished, which avoids the division and puts the
            // kink at the far end.
            float f = motionDurations[m] != 0 ? (float)channelFrame[0] / (float)motionDurations[m] : 1.0f;
            f = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
            const float t = f * L;
            // The start is saved because some pieces overwrite A before the last use of the
            // original point.
            const D3DXVECTOR3 u = Unit(*C - *A), Y = mainShots.up[i], start = *A;
            // With L = 10 and the motion half done, t = 5: piece 1 covers 0 to 3, piece 2 covers 3
            // to 5 and bends by 2.4 against Y, piece 3 covers 5 to 7 and bends as far along Y, and
            // piece 4 covers 7 to 10. Near the ends, pieces 2 and 3 shorten and the straight
            // pieces drop out.
            switch (piece) {
                case 1:
                    if (t <= 2.0f) return false;
                    *C = start + u * (t - 2.0f);
                    *B = (*A + *C) * 0.5f;
                    return true;
                case 2:
                    *C = start + u * t;
                    *A = start + u * std::fmax(t - 2.0f, 0.0f);
                    *B = (*A + *C) * 0.5f - Y * (1.2f * Length(*A - *C));
                    return true;
                case 3:
                    *C = start + u * std::fmin(t + 2.0f, L);
                    *A = start + u * t;
                    *B = (*A + *C) * 0.5f + Y * (1.2f * Length(*A - *C));
                    return true;
                default:
                    if (L - t <= 2.0f) return false;
                    *A = start + u * (t + 2.0f);
                    *B = (*A + *C) * 0.5f;
                    return true;
            }
        }
        case ROBOT_KIND_CERBE: {
            const bool right = optionShots.side[i] == 0 || optionShots.side[i] == 2;
            const short part = right ? 9 : 13;
            if (part >= partCount) return false;
            // The axis is mirrored on the left so the half width moves the anchor outward on both
            // sides; part 9's mesh supplies that width for either.
            const D3DXVECTOR3 X = right ? PartAxisX(*this, part) : -PartAxisX(*this, part);
            *A = PartPosition(*this, part) + X * (partMeshes[9].boxMax.x * root);
            // The chain ends at the back of the shot's mesh, found with the node's current
            // orientation, so that node has to be posed for this shot beforehand.
            const D3DXVECTOR3 Z = NodeZ(optionNodes[0]);
            *C = optionShots.position[i] - Z * (std::fabs(optionMeshes[0].boxMin.z) * optionNodes[0].scale);
            // The chain arches up by a quarter of its span.
            *B = (*A + *C) * 0.5f + NodeY(bodyNode) * (0.25f * Length(*A - *C));
            return true;
        }
        case ROBOT_KIND_MAIKA: {
            const D3DXVECTOR3 Y = PartAxisY(*this, 0);
            const D3DXVECTOR3 X = optionShots.side[i] != 0 ? -PartAxisX(*this, 0) : PartAxisX(*this, 0);
            *A = PartPosition(*this, 0) + X * 0.3f - Y * 0.5f;
            *C = optionShots.position[i];
            const float span = Length(*A - *C);
            // The chain sags by a fifth of its span.
            *B = span < 1.0f ? (*A + *C) * 0.5f : (*A + *C) * 0.5f - Y * (0.2f * span);
            return true;
        }
        case ROBOT_KIND_MASA: {
            const short bow = RolePart(*this, PART_ROLE_GUN);
            const D3DXVECTOR3 Z = PartAxisZ(*this, bow), Y = PartAxisY(*this, bow);
            // Both ends of the string lie on the bow's rear face, at equal distances above and
            // below its origin.
            const D3DXVECTOR3 back = PartPosition(*this, bow) + Z * (partMeshes[bow].boxMin.z * root);
            *A = back + Y * (partMeshes[bow].boxMax.y * root);
            *C = back - Y * (partMeshes[bow].boxMax.y * root);
            if (channelMotion[0] == 6) {
                // The string is pulled to the hand.
                const short hand = RolePart(*this, PART_ROLE_RIGHT_HAND);
                *B = PartPosition(*this, hand) + PartAxisY(*this, hand) * (partMeshes[hand].boxMin.y * root);
            } else {
                *B = (*A + *C) * 0.5f - Z * 0.01f;
            }
            return true;
        }
        default: return false;
    }
}

// Chooses the nodes by kind, gets three points from ChainPoints, fits a parabola through them and
// draws its samples. Joints are all drawn before the links.
void Robot::DrawChain(short i, short piece) {
    Object3D *joint, *link;
    float divisor;
    switch (kind) {
        case ROBOT_KIND_TARTA: joint = &subNodes[2], link = &subNodes[1], divisor = 5.0f; break;
        case ROBOT_KIND_GYGES: joint = &mainNodes[2], link = &mainNodes[1], divisor = 5.0f; break;
        case ROBOT_KIND_CERBE: joint = &optionNodes[2], link = &optionNodes[1], divisor = 6.0f; break;
        case ROBOT_KIND_MAIKA: joint = &optionNodes[2], link = &optionNodes[1], divisor = 2.0f; break;
        case ROBOT_KIND_MASA: joint = &mainNodes[3], link = &mainNodes[2], divisor = 60.0f; break;
        default: return;
    }
    if (i < 0 || i >= SHOTS_PER_SLOT) return;
    D3DXVECTOR3 p[3];
    if (!ChainPoints(i, piece, &p[0], &p[1], &p[2])) return;
    if (!FitChainCurve(p, 3, CHAIN_DRAW_SAMPLES)) return;
    // These render states are still set on return, so whatever is drawn next has to choose its
    // own.
    SetLighting(FALSE);
    SetZWrite(FALSE);
    SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    // Every kind takes its thickness from subRadius, even for main and option shots: a divisor of
    // 5 gives a fifth of it, the bowstring's 60 a sixtieth.
    const float w = subRadius / divisor, far = g_GameState.farDistance;
    D3DXVECTOR3 eye;
    GetViewEyePoint(&eye);
    {
        NodeKeeper keep(*joint);
        // Sample 0 gets no joint; ten samples give nine joints and nine links.
        for (short s = 1; s < chainSampleCount; ++s) {
            const D3DXVECTOR3& q = chainSamples[s];
            joint->SetLocalPosition(q.x, q.y, q.z);
            joint->LookAt(eye.x, eye.y, eye.z);
            joint->SetScale(w);
            if (joint->IsInView(far)) joint->Draw();
        }
    }
    for (short s = 1; s < chainSampleCount; ++s) {
        NodeKeeper keep(*link);
        const D3DXVECTOR3 &a = chainSamples[s - 1], &b = chainSamples[s];
        link->SetLocalPosition(b.x, b.y, b.z);
        link->SetOrientation(Unit(b - a), D3DXVECTOR3(0, 1, 0));
        link->FaceCameraRoll();
        // Only the length follows the gap between the samples, so neighbouring links meet however
        // far the chain stretches.
        link->SetScale3(w, 1.0f, Length(b - a));
        // One visible end is enough to draw the link, so it does not vanish while it crosses the
        // edge of the view.
        if (IsSphereInView(a.x, a.y, a.z, w, far) || IsSphereInView(b.x, b.y, b.z, w, far)) link->Draw();
    }
}
