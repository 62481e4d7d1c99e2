#pragma once
// Brackets the opening of a window: SDL loads Mesa's software driver for it and unloads it when
// the window goes, and the driver keeps an allocation in its own statics that the leak checker
// can no longer see once the driver is unloaded.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define IGNORE_DRIVER_ALLOCATIONS_BEGIN() __lsan_disable()
#define IGNORE_DRIVER_ALLOCATIONS_END() __lsan_enable()
#else
#define IGNORE_DRIVER_ALLOCATIONS_BEGIN()
#define IGNORE_DRIVER_ALLOCATIONS_END()
#endif
