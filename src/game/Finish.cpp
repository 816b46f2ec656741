/*
 * Starts each effect of a win, passing over null entries.
 */
#include "game/Finish.h"

#include "engine/effects/ParticleSystem.h"

namespace tp {

void Finish::OnFinish() {
    for (ParticleSystem* ps : finishPs)
        if (ps) ps->Play();
}

}  // namespace tp
