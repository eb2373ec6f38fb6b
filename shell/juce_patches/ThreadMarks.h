// Compiled into the framework's VST3 client (inside its namespace) by the build's patch of that
// file; see cmake/TorvellJucePatches.cmake and docs/real-time-safety.md.
//
// While the client applies a parameter change that came from the host, it marks the thread, so
// that its own listener does not send the change back to the host; a change made at the same
// time on another thread (the user turning a knob on the message thread) must still go out. The
// framework keeps the mark in a thread-local flag. MinGW's compiler emulates thread-locals and
// allocates a thread's copy on its first touch, which for a new audio thread is its first
// parameter change, inside processing. Here the marks are thread ids in a small fixed table:
// nothing per thread, no allocation, no lock.
class TorvellThreadMarks
{
public:
    // Whether the calling thread is marked. Only a thread itself puts its id into a slot or takes
    // it out, so a slot that holds this thread's id is never in flux when this thread reads it.
    explicit operator bool() const noexcept
    {
        const auto self = Thread::getCurrentThreadId();
        for (const auto& slot : slots)
            if (slot.load (std::memory_order_relaxed) == self)
                return true;
        return false;
    }

    // Marks the calling thread. With every slot held by other threads the thread stays unmarked
    // and its change goes back to the host once more, as it would without the mark.
    bool mark() noexcept
    {
        const auto self = Thread::getCurrentThreadId();
        for (auto& slot : slots)
        {
            Thread::ThreadID expected = nullptr;
            if (slot.compare_exchange_strong (expected, self))
                return true;
        }
        return false;
    }

    void unmark() noexcept
    {
        const auto self = Thread::getCurrentThreadId();
        for (auto& slot : slots)
            if (slot.load (std::memory_order_relaxed) == self)
            {
                slot.store (nullptr);
                return;
            }
    }

    // The client clears the flag of the thread that creates a component.
    TorvellThreadMarks& operator= (bool marked) noexcept
    {
        if (marked)
            mark();
        else
            unmark();
        return *this;
    }

private:
    // The table is shared by every instance in the module; a thread holds a slot only while one
    // change passes through the parameter's listeners, so this many at once takes a host running
    // more audio threads than processors have cores.
    std::atomic<Thread::ThreadID> slots[32] {};
};

// Marks the calling thread for the life of the object, as the framework's setter did with its flag.
class InParameterChangedCallbackSetter
{
public:
    explicit InParameterChangedCallbackSetter (TorvellThreadMarks& marksIn)
        : marks ([&]() -> auto& { jassert (! marksIn); return marksIn; }()), marked (marks.mark())
    {
    }

    ~InParameterChangedCallbackSetter()
    {
        if (marked)
            marks.unmark();
    }

    InParameterChangedCallbackSetter (const InParameterChangedCallbackSetter&) = delete;
    InParameterChangedCallbackSetter& operator= (const InParameterChangedCallbackSetter&) = delete;

private:
    TorvellThreadMarks& marks;
    const bool marked;
};
