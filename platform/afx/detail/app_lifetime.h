#pragma once
// Whether the platform's handle tables can still be called. Class-library objects with static
// storage (a program-wide CFont, say) are destroyed after main() returns, possibly after the
// window system's and GDI's own tables; their destructors must then leave their handles alone.

namespace platform::afx {

// Called whenever the library takes a handle from the platform. The first call arms a guard
// that is destroyed before every table that already existed at that moment.
void notePlatformInUse();

// False once the guard has been destroyed at exit.
bool platformAlive();

}  // namespace platform::afx
