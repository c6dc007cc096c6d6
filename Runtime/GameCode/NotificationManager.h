#pragma once
// NotificationManager: tells an observer when something happens to an object that is not part
// of its own game object ("OnDestroyedComponent", posted by every destroyed component).

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"

#include <cstdint>
#include <set>
#include <vector>

class NotificationManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(NotificationManager, GlobalGameManager, 52)
public:
    typedef void NotificationCallback(Object* sender, void* observerData);

    // Numbers the notification identifiers (their names in byte-wise order, from 0).
    explicit NotificationManager(BaseAllocator* allocator);

    // observed may be null: the observer then hears the notifications posted without a sender.
    void AddObserver(const MessageIdentifier& notification, NotificationCallback* callback, void* observerData,
                     Object* observed);
    // Removes every registration of the notification with that observer data; true when any was.
    bool RemoveObserver(const MessageIdentifier& notification, void* observerData);
    // Calls every observer registered for the sender, in registration order. Observers removed
    // during the walk are not called; observers added during it are called from the next post.
    void PostNotification(const MessageIdentifier& notification, Object* sender);

private:
    struct Observer
    {
        std::int32_t observedInstanceID;
        void* observerData;
        NotificationCallback* callback;
        std::uint32_t registration;  // tells registrations apart while a post walks them

        bool operator<(const Observer& other) const { return observedInstanceID < other.observedInstanceID; }
    };
    typedef std::multiset<Observer> ObserverSet;

    ObserverSet* FindObservers(const MessageIdentifier& notification);

    std::vector<ObserverSet> m_Observers;
    std::uint32_t m_NextRegistration;
};

// Manager-table entry 12; the pointer form is null while there is none.
NotificationManager& GetNotificationManager();
NotificationManager* GetNotificationManagerPtr();

DECLARE_REGISTER_CLASS(NotificationManager);
