#pragma once
// Worker threads whose CPU work (decoding images, sorting and filtering long
// lists) must yield a contested core to the interface thread.
namespace velora {

// Lowers the calling thread's scheduling priority; later calls on the same
// thread do nothing. Call it at the start of every task of such a pool.
void fioDeFundo();

}  // namespace velora
