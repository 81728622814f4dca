// JPEG through libjpeg; its errors come back here through a jump instead of ending the program.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/render/image.h"

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};

void OnError(j_common_ptr info) { longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }
void OnMessage(j_common_ptr) {}
// libjpeg pads a picture whose data ends early (with the file, or at a marker) with grey and
// only warns; such a file is refused at once rather than after decoding the padding of the whole
// picture.
void OnEmit(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    int code = errors->base.msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) longjmp(errors->jump, 1);
}

// Kept apart from the caller so that no object with a destructor lives across the jump.
bool DecodeInto(const uint8_t* data, size_t size, Image* out, jpeg_decompress_struct* info) {
    jpeg_mem_src(info, data, (unsigned long)size);
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
    if (info->num_components != 1 && info->num_components != 3) return false;
    info->out_color_space = JCS_EXT_BGRA;
    if (!out->Allocate(info->image_width, info->image_height)) return false;
    jpeg_start_decompress(info);
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(out->pixels.data() + (size_t)info->output_scanline * out->width);
        if (jpeg_read_scanlines(info, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(info);
    return true;
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, Image* out) {
    if (size == 0) return false;
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.output_message = OnMessage;
    errors.base.emit_message = OnEmit;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        *out = Image();
        return false;
    }
    jpeg_create_decompress(&info);
    bool ok = DecodeInto(data, size, out, &info);
    jpeg_destroy_decompress(&info);
    if (!ok) *out = Image();
    return ok;
}
