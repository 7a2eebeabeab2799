#pragma once

// The item ids of a view's id pass: while a pass runs (Restart) each drawn item takes the
// next id from kFirstId up; outside a pass (Stop), and when the ids are encoded as colours
// rather than counted (kind 1), every item takes kDefaultId. No GL.

namespace orlend::render
{

class ItemIdCounter
{
public:
    // Ids below 128 stay free for the item buffer's own marks.
    static constexpr int kFirstId = 128;
    static constexpr int kDefaultId = 0;
    // How the ids are used: kind 0 counts them, kind 1 encodes them as colours.
    static constexpr int kCountedIds = 0;
    static constexpr int kColorIds = 1;

    void SetKind(int kind) { m_kind = kind; }
    int GetKind() const { return m_kind; }
    bool EncodesColors() const { return m_kind == kColorIds; }

    // Starts counting at kFirstId; Stop ends the pass (the counter reads 0).
    void Restart() { m_next = kFirstId; }
    void Stop() { m_next = 0; }
    // The id the next item takes; 0 when no pass runs.
    int GetCounter() const { return m_next; }
    // The next item's id (the counter moves on), kDefaultId outside a counted pass.
    int Next();

private:
    int m_next = 0;
    int m_kind = kCountedIds;
};

} // namespace orlend::render
