/*
 * Renders each distinct text run once and reuses its texture while the key matches. For stamps the
 * entry with the caller's frame number, and Trim uses that stamp to drop runs left idle. The map
 * owns both texture and surface, so a pointer from For lasts only until Trim erases its entry.
 */
#include "platform/render/text_textures.h"

#include <algorithm>

#include "platform/render/font_cache.h"
#include "platform/render/text_layout.h"

namespace eng {

TextTextures::~TextTextures() {
    for (auto& [key, t] : entries_) {
        SDL_DestroyTexture(t.texture);
        SDL_FreeSurface(t.pixels);
    }
}

const TextTexture* TextTextures::For(const std::string& text, int size, bool bold, int wrap, LineAlign align,
                                     long long frame) {
    Key key{text, size, bold, wrap, align};
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.lastUsed = frame;
        // Failed runs are remembered too, with a null texture, so they are not rendered again on
        // every call.
        return it->second.texture ? &it->second : nullptr;
    }
    TextTexture entry;
    entry.lastUsed = frame;
    if (FontFace* font = FontCache::Shared().Get(size, bold)) {
        if (SDL_Surface* s = RenderText(*font, text, std::max(wrap, 0), align)) {
            entry.texture = SDL_CreateTextureFromSurface(sdl_, s);
            entry.width = s->w;
            entry.height = s->h;
            entry.pixels = s;
            if (entry.texture) {
                SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
            }
        }
    }
    auto& stored = entries_[key] = entry;
    return stored.texture ? &stored : nullptr;
}

void TextTextures::Trim(long long frame) {
    if (entries_.size() <= 256) return;
    std::erase_if(entries_, [&](auto& kv) {
        // Past 256 entries, a run last used at frame 100 survives through frame 159 and goes at
        // 160.
        if (frame - kv.second.lastUsed < 60) return false;
        scaled_.Release(kv.second.texture);
        SDL_DestroyTexture(kv.second.texture);
        SDL_FreeSurface(kv.second.pixels);
        return true;
    });
}

}  // namespace eng
