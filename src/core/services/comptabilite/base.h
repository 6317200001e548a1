#pragma once
// One object per class for the accounting screens' services: every request
// yields the same object, initialised once. The slot keeps the object; a
// holder keeps using what it was given even after reset_instance().
#include <memory>

namespace comptabilite {

template <class T>
class ComptabiliteBase {
public:
    virtual ~ComptabiliteBase() = default;
    ComptabiliteBase(const ComptabiliteBase&) = delete;
    ComptabiliteBase& operator=(const ComptabiliteBase&) = delete;

    // The class's object, created on the first request; its initialisation
    // runs until it has once completed (a failed one runs again next time).
    static std::shared_ptr<T> get_instance()
    {
        std::shared_ptr<T>& slot = instance_();
        if (!slot)
            slot = std::shared_ptr<T>(new T());
        slot->initialiser();
        return slot;
    }
    // Forgets the class's object: the next request makes a new one.
    static void reset_instance() { instance_().reset(); }

    bool est_initialise() const { return _initialized; }

protected:
    ComptabiliteBase() = default;
    virtual void initialiser()
    {
        if (_initialized)
            return;
        _initialized = true;
    }
    bool _initialized = false;

private:
    static std::shared_ptr<T>& instance_()
    {
        static std::shared_ptr<T> objet;
        return objet;
    }
};

} // namespace comptabilite
