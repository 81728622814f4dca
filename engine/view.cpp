/*
 * Keeps the camera in one matrix and works out points and angles for its callers. ViewLookAt sets
 * g_ViewMatrix outright, while the turns and moves build a factor in the shared s_viewFactor and
 * multiply it in, so each starts from the view the last call left and their order matters.
 * GetViewEyePoint reads the position back from that matrix, and ViewSetPosition and WorldToScreen
 * rely on it. The remaining helpers work on their arguments alone.
 */
#include "engine/view.h"

#include <cmath>

#include "engine/device3d.h"

// The factor matrix of the latest view change.
static D3DXMATRIX s_viewFactor;

D3DXMATRIX* ViewLookAt(D3DXVECTOR3 eye, D3DXVECTOR3 at, D3DXVECTOR3 up) {
    return D3DXMatrixLookAtLH(&g_ViewMatrix, &eye, &at, &up);
}

// The view matrix is the inverse of the camera's placement, so the camera turns and moves by
// multiplying the opposite factor on the right.
void ViewRotateX(float radians) {
    D3DXMatrixRotationX(&s_viewFactor, -radians);
    D3DXMatrixMultiply(&g_ViewMatrix, &g_ViewMatrix, &s_viewFactor);
}

void ViewRotateY(float radians) {
    D3DXMatrixRotationY(&s_viewFactor, -radians);
    D3DXMatrixMultiply(&g_ViewMatrix, &g_ViewMatrix, &s_viewFactor);
}

void ViewTranslate(float x, float y, float z) {
    D3DXMatrixTranslation(&s_viewFactor, -x, -y, -z);
    D3DXMatrixMultiply(&g_ViewMatrix, &g_ViewMatrix, &s_viewFactor);
}

void ViewSetPosition(float x, float y, float z) {
    D3DXVECTOR3 eye;
    GetViewEyePoint(&eye);
    // The factor acts along the camera's axes, which match the world's only without rotation. With
    // the eye at x = 2 and a target of 5, _41 goes from -2 to -2 + (2 - 5) = -5.
    D3DXMatrixTranslation(&s_viewFactor, eye.x - x, eye.y - y, eye.z - z);
    D3DXMatrixMultiply(&g_ViewMatrix, &g_ViewMatrix, &s_viewFactor);
}

D3DXVECTOR3* GetViewEyePoint(D3DXVECTOR3* out) {
    // An orthonormal rotation has its transpose as inverse, so each coordinate is minus the dot
    // product of a rotation row and the translation row.
    const D3DXMATRIX& v = g_ViewMatrix;
    *out = D3DXVECTOR3(-(v._11 * v._41 + v._12 * v._42 + v._13 * v._43),
                       -(v._21 * v._41 + v._22 * v._42 + v._23 * v._43),
                       -(v._31 * v._41 + v._32 * v._42 + v._33 * v._43));
    return out;
}

D3DXVECTOR3* WorldToScreen(D3DXVECTOR3* out, D3DXVECTOR3 point) {
    D3DXVECTOR3 eye, screen;
    GetViewEyePoint(&eye);
    // The third column of the view matrix is the camera's forward axis in world space; the sign of
    // the offset along it tells front from behind.
    D3DXVECTOR3 forward(g_ViewMatrix._13, g_ViewMatrix._23, g_ViewMatrix._33);
    D3DXVECTOR3 offset = point - eye;
    D3DXVec3TransformCoord(&screen, &point, &g_ViewProjScreenMatrix);
    *out = D3DXVECTOR3(screen.x, screen.y, D3DXVec3Dot(&offset, &forward) >= 0.0f ? 0.0f : -1.0f);
    return out;
}

D3DXVECTOR3* TransformPoint(D3DXVECTOR3* out, const D3DXVECTOR3* in, const D3DXMATRIX* m) {
    // The result is built in a local first, so out may be the same vector as in.
    D3DXVECTOR3 r(in->x * m->_11 + in->y * m->_21 + in->z * m->_31 + m->_41,
                  in->x * m->_12 + in->y * m->_22 + in->z * m->_32 + m->_42,
                  in->x * m->_13 + in->y * m->_23 + in->z * m->_33 + m->_43);
    *out = r;
    return out;
}

D3DXVECTOR3* TriangleNormal(const D3DXVECTOR3 corners[3], D3DXVECTOR3* out) {
    D3DXVECTOR3 e1 = corners[1] - corners[0], e2 = corners[2] - corners[0], n;
    D3DXVec3Cross(&n, &e1, &e2);
    return D3DXVec3Normalize(out, &n);
}

void RotateDegrees2D(float x, float y, float degrees, float* outX, float* outY) {
    double a = degrees * DEGREES_TO_RADIANS;
    double c = std::cos(a), s = std::sin(a);
    float rx = (float)(x * c - y * s);
    float ry = (float)(x * s + y * c);
    *outX = rx;
    *outY = ry;
}

float HeadingDegrees(float x, float z) {
    if (x == 0.0f && z == 0.0f) return 0.0f;
    // In double, so that tiny directions neither underflow to a zero length nor leave acos's domain.
    double len = std::sqrt((double)x * x + (double)z * z);
    double cosine = std::fmin(1.0, std::fmax(-1.0, x / len));
    double h = std::acos(cosine) * RADIANS_TO_DEGREES;
    // acos gives only 0 to 180 measured from +X, so negative z is mirrored before the zero is
    // moved to +Z. For (0, -1), 90 becomes 270 and then 180.
    if (z < 0.0f) h = 360.0 - h;
    h -= 90.0;
    while (h < 0.0) h += 360.0;
    while (h >= 360.0) h -= 360.0;
    float result = (float)h;
    // Just below 360 in double may round up to 360 in float.
    if (result >= 360.0f) result -= 360.0f;
    return result;
}

float ElevationDegrees(float x, float y, float z) {
    if (y == 0.0f) return 0.0f;
    // A vertical direction has no horizontal length to divide by.
    if (x == 0.0f && z == 0.0f) return y > 0.0f ? 90.0f : -90.0f;
    double horizontal = std::sqrt((double)x * x + (double)z * z);
    return (float)(std::atan(y / horizontal) * RADIANS_TO_DEGREES);
}

// Takes the shortest of the plain difference and its two neighbours a full turn away: for a = 350
// and b = 10, 340 loses to -20. On a tie the plain difference stays, so half a turn keeps its
// sign.
float AngleDifference(float a, float b) {
    float result = a - b;
    float d1 = (a - 360.0f) - b;
    float d2 = (a + 360.0f) - b;
    if (std::fabs(d1) < std::fabs(result)) result = d1;
    if (std::fabs(d2) < std::fabs(result)) result = d2;
    return result;
}
