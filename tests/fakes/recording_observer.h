// An observer of the document that records every hint it is told, with the object.
#pragma once

#include <cstdint>
#include <vector>

#include "document/doc_observer.h"

class CRecordingObserver : public IDocObserver {
public:
    struct Call {
        uint32_t hint;
        CHintObject object;
    };
    void OnUpdate(IDocObserver*, uint32_t hint, const CHintObject& object) override {
        m_calls.push_back({hint, object});
    }
    std::vector<uint32_t> Hints() const {
        std::vector<uint32_t> hints;
        for (const Call& c : m_calls)
            hints.push_back(c.hint);
        return hints;
    }
    std::vector<Call> m_calls;
};
