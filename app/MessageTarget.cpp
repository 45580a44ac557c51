/*
 * Forwards messages to the one registered target, held in an atomic pointer that does not own it.
 */
#include "app/MessageTarget.h"

#include <atomic>

namespace app {
namespace {
std::atomic<MessageTarget*> g_mainTarget{nullptr};
}

MessageTarget* MainMessageTarget() { return g_mainTarget.load(); }
void SetMainMessageTarget(MessageTarget* target) { g_mainTarget.store(target); }

intptr_t SendToMain(uint32_t message, intptr_t wParam, intptr_t lParam) {
  // One load serves both the test and the call, so clearing the target in between cannot cause a
  // call through null.
  MessageTarget* target = g_mainTarget.load();
  return target ? target->SendMessage(message, wParam, lParam) : 0;
}

bool PostToMain(uint32_t message, intptr_t wParam, intptr_t lParam) {
  MessageTarget* target = g_mainTarget.load();
  return target ? target->PostMessage(message, wParam, lParam) : false;
}

}  // namespace app
