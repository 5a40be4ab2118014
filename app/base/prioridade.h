#pragma once
// Worker threads whose CPU work (decoding images, sorting and filtering long
// lists) must yield a contested core to the interface thread.
namespace velora {

// Lowers the calling thread's scheduling priority by `passos` steps of the
// nice scale (where there is one); later calls on the same thread do nothing.
// Call it at the start of every task of such a pool.
void fioDeFundo(int passos = 10);

}  // namespace velora
