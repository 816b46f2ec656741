/*
 * Notes each SDK call in the log; Init also sets the initialised flag.
 */
#include "engine/services/SocialSdk.h"

#include "engine/scene/Log.h"

namespace tp {

void SocialSdk::Init() {
    initialized_ = true;
    log_.Info("social: initialised");
}

void SocialSdk::ActivateApp() {
    log_.Info("social: app activated");
}

}  // namespace tp
