package tunel

// PedirBufferUDP makes the sockets opened from now on ask for n bytes, as
// on a system whose cap grants no more; gives the function that undoes it.
func PedirBufferUDP(n int) func() {
	antes := pedidoUDP
	pedidoUDP = n
	return func() { pedidoUDP = antes }
}
