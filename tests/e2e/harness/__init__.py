"""What the end-to-end tests and the start-up benchmark stand on: processes and waits, X servers,
the server's own record, keys, the table of desktops, and a running desktop read from outside.
Scripts beside this folder import it as `harness`; bench/ puts tests/e2e on sys.path first."""
