// A library holding initial-exec thread-locals, as OpenMP runtimes and some
// allocators do: loaded first, it leaves little of the static TLS reserve to
// the libraries a program loads after it.
[[gnu::tls_model("initial-exec")]] thread_local char held[1472];

extern "C" char* static_tls_holder_touch() { return held; }
