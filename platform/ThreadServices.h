#pragma once
// Per-thread initialisation of the platform's component services. Linux has no such
// services, so it always succeeds; the failure path stays reachable for tests.
namespace platform {

bool InitializeThreadServices();
void UninitializeThreadServices();
void SetThreadServicesFailForTesting(bool fail);

}  // namespace platform
