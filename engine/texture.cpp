#include "engine/texture.h"

#include <cstring>

#include "engine/debug_log.h"

TextureCache g_TextureCache;

void TextureCache::Release(IDirect3DTexture8* texture) {
    if (!texture) return;
    TextureCacheEntry** link = &head;
    while (*link && (*link)->texture != texture) link = &(*link)->next;
    TextureCacheEntry* e = *link;
    if (!e) return;
    if (--e->refCount > 0) return;
    DebugLog("release(%s)\n", e->name);
    e->texture->Release();
    *link = e->next;
    delete[] e->name;
    delete e;
}
