// The skin package packed at build time, assembled straight into the library so the
// program needs no file beside it.
#include "ui/toolkit/SkinPackage.h"

#ifndef TOVANIX_SKIN_ZIP
#error "TOVANIX_SKIN_ZIP must name the packed skin archive"
#endif

asm(".pushsection .rodata\n"
    ".balign 16\n"
    ".global tovanix_skin_zip_begin\n"
    "tovanix_skin_zip_begin:\n"
    ".incbin \"" TOVANIX_SKIN_ZIP "\"\n"
    ".global tovanix_skin_zip_end\n"
    "tovanix_skin_zip_end:\n"
    ".byte 0\n"
    ".popsection\n");

extern "C" const unsigned char tovanix_skin_zip_begin[];
extern "C" const unsigned char tovanix_skin_zip_end[];

namespace toolkit {

bool FindEmbeddedResource(int id, const unsigned char*& data, size_t& size) {
  if (id != kSkinResourceId) return false;
  data = tovanix_skin_zip_begin;
  size = static_cast<size_t>(tovanix_skin_zip_end - tovanix_skin_zip_begin);
  return size > 0;
}

}  // namespace toolkit
