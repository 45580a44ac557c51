#pragma once
// Per-thread initialisation of the platform's component services. Linux has no such
// services, so it always succeeds; the failure path stays reachable for tests. It gives
// the calling thread its own signal stack for crash reports.
namespace platform {

bool InitializeThreadServices();
void UninitializeThreadServices();
void SetThreadServicesFailForTesting(bool fail);

}  // namespace platform
