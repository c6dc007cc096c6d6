/*
 * Delivers named notifications to registered callbacks, filtered by the object they concern. The
 * constructor numbers the registered notification names and writes each number into the matching
 * identifiers; that number then indexes m_Observers, which holds one observer set per
 * notification. Adding, removing and posting all go through FindObservers, so the manager must be
 * constructed before an identifier can reach its set.
 */
#include "Runtime/GameCode/NotificationManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"

#include <cstring>

IMPLEMENT_CLASS(NotificationManager)

NotificationManager::NotificationManager(BaseAllocator* allocator)
    : GlobalGameManager(allocator), m_NextRegistration(0)
{
    const MessageIdentifier::SortedMessages notifications = MessageIdentifier::GetRegisteredMessages(true);
    m_Observers.resize(notifications.size());

    MessageIdentifierList* identifiers = GetMessageIdentifierList();
    if (identifiers == nullptr)
        return;
    int notificationID = 0;
    for (MessageIdentifier::SortedMessages::const_iterator it = notifications.begin(); it != notifications.end();
         ++it, ++notificationID)
    {
        // The scan does not stop at the first match, so several identifiers with the same name all
        // get the same ID. The ID is the position in the sorted names: the third one gets 2.
        for (size_t i = 0; i < identifiers->size(); ++i)
        {
            if (std::strcmp((*identifiers)[i]->messageName, it->first.c_str()) == 0)
                (*identifiers)[i]->messageID = notificationID;
        }
    }
}

NotificationManager::ObserverSet* NotificationManager::FindObservers(const MessageIdentifier& notification)
{
    // An identifier without a valid ID has no set: adding and posting then do nothing, and
    // removing returns false.
    if (notification.messageID < 0 || static_cast<size_t>(notification.messageID) >= m_Observers.size())
        return nullptr;
    return &m_Observers[notification.messageID];
}

void NotificationManager::AddObserver(const MessageIdentifier& notification, NotificationCallback* callback,
                                      void* observerData, Object* observed)
{
    ObserverSet* observers = FindObservers(notification);
    if (observers == nullptr)
        return;
    Observer observer;
    // 0 stands for "no particular object", the same value PostNotification looks up for a null
    // sender.
    observer.observedInstanceID = observed != nullptr ? observed->GetInstanceID() : 0;
    observer.observerData = observerData;
    observer.callback = callback;
    // A number of its own for each registration lets PostNotification recognise an entry after the
    // set has changed.
    observer.registration = m_NextRegistration++;
    observers->insert(observer);
}

bool NotificationManager::RemoveObserver(const MessageIdentifier& notification, void* observerData)
{
    ObserverSet* observers = FindObservers(notification);
    if (observers == nullptr)
        return false;
    bool removed = false;
    for (ObserverSet::iterator it = observers->begin(); it != observers->end();)
    {
        // Matches on observerData alone, so one call drops the observer's registrations for every
        // observed object and callback of this notification.
        if (it->observerData == observerData)
        {
            it = observers->erase(it);
            removed = true;
        }
        else
            ++it;
    }
    return removed;
}

void NotificationManager::PostNotification(const MessageIdentifier& notification, Object* sender)
{
    ObserverSet* observers = FindObservers(notification);
    if (observers == nullptr)
        return;

    Observer key;
    key.observedInstanceID = sender != nullptr ? sender->GetInstanceID() : 0;

    // Callbacks may add and remove observers, so the walk goes over the registrations present at
    // the start and looks each one up again before calling it.
    std::vector<std::uint32_t> registrations;
    for (ObserverSet::iterator it = observers->lower_bound(key); it != observers->upper_bound(key); ++it)
        registrations.push_back(it->registration);

    for (size_t i = 0; i < registrations.size(); ++i)
    {
        // If 3, 5 and 8 were collected and the callback of 3 removes 5 and adds 9, then 5 is not
        // found, 8 is still called and 9 waits for the next post.
        for (ObserverSet::iterator it = observers->lower_bound(key); it != observers->upper_bound(key); ++it)
        {
            if (it->registration != registrations[i])
                continue;
            // Copied first because the callback may remove its own entry. The break right after
            // the call keeps the possibly invalid iterator from being used again.
            NotificationCallback* callback = it->callback;
            void* observerData = it->observerData;
            callback(sender, observerData);
            break;
        }
    }
}

NotificationManager* GetNotificationManagerPtr()
{
    return static_cast<NotificationManager*>(GetManagerFromTable(ManagerTable::kNotificationManager));
}

NotificationManager& GetNotificationManager()
{
    // Dereferences without a check, so callers that may run before the manager exists need the
    // pointer version.
    return *GetNotificationManagerPtr();
}
