package tunel

import "golang.org/x/sys/unix"

// forcarBuffers goes past net.core.rmem_max/wmem_max, which only a
// privileged process may do; false when refused.
func forcarBuffers(fd, n int) bool {
	if unix.SetsockoptInt(fd, unix.SOL_SOCKET, unix.SO_RCVBUFFORCE, n) != nil {
		return false
	}
	_ = unix.SetsockoptInt(fd, unix.SOL_SOCKET, unix.SO_SNDBUFFORCE, n)
	return true
}
