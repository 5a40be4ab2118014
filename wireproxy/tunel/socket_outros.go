//go:build !linux

package tunel

// forcarBuffers: only Linux lets a privileged process go past the cap.
func forcarBuffers(fd, n int) bool { return false }
